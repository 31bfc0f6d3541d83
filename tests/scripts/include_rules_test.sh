#!/usr/bin/env bash
# The include rules hold for the project's sources, and the check finds each kind of breach in a
# small tree made to break them (and passes what the rules allow).
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$root/scripts/include-rules" "$root/src" || fail "the project's own sources break the include rules"

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
put() {
  mkdir -p "$(dirname "$tree/$1")"
  printf '%s\n' "$2" > "$tree/$1"
}
put platform/sdl/Window.cpp '#include <SDL.h>'
put platform/storage/Db.cpp '#include <sqlite3.h>'
put platform/physics/World.cpp '#include <box2d/box2d.h>'
put app/Game.cpp '#include "platform/sdl/SdlBackend.h"'
put arena/Hero.cpp '#include <SDL.h>'
put weapons/Gun.cpp '  #  include "platform/sdl/SdlPainter.h"'
put meta/Save.h '#include <sqlite3.h>'
put platform/render/Draw.cpp '#include <box2d/box2d.h>'
put platform/storage/Fetch.cpp '#include <curl/curl.h>'
put platform/physics/Inner.h '#include <box2d/box2d.h>'
put platform/physics/Body.cpp '#include "platform/physics/Inner.h"'
put platform/render/Shadow.cpp '#include "platform/physics/Inner.h"'

out="$("$root/scripts/include-rules" "$tree")"
status=$?
[ "$status" -eq 1 ] || fail "breaches gave exit status $status, not 1"
for bad in arena/Hero.cpp weapons/Gun.cpp meta/Save.h platform/render/Draw.cpp platform/storage/Fetch.cpp \
  platform/render/Shadow.cpp; do
  grep -q "$bad" <<<"$out" || fail "$bad was not reported"
done
for good in platform/sdl/Window.cpp platform/storage/Db.cpp platform/physics/World.cpp app/Game.cpp \
  platform/physics/Body.cpp; do
  grep -q "$good" <<<"$out" && fail "$good is allowed but was reported"
done

if [ "$failures" -gt 0 ]; then
  echo "$out"
  exit 1
fi
echo "include rules: ok"
