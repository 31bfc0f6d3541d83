#!/usr/bin/env bash
# scripts/unused-content names the resource files no document refers to, and the frames of a
# sheet that none names, and only those.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scenes" "$tree/resources/Art" "$tree/resources/SFX" "$tree/resources/Enemies"
echo '{"objects": [{"template": "Enemies/Slime"}, {"components": [{"type": "AudioSource", "clip": "sound:SFX/hit"}]}]}' \
  > "$tree/scenes/Main.json"
echo '{"name": "Slime", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/slime"},
  {"type": "SpriteRenderer", "sprite": "sprite:Art/hero:idle0"}]}' > "$tree/resources/Enemies/Slime.json"
for f in Art/slime.pix Art/stone.pix SFX/hit.sfx.json SFX/cheer.sfx.json; do echo '{}' > "$tree/resources/$f"; done
echo '{"frames": {"idle0": ["a"], "run0": ["a"], "run1": ["a"]}}' > "$tree/resources/Art/hero.pix"

out="$("$root/scripts/unused-content" "$tree")"
expected="unused-content: resources/Art/stone.pix is used by no scene or template
unused-content: resources/SFX/cheer.sfx.json is used by no scene or template
unused-content: 2 unused file(s)
unused-content: resources/Art/hero.pix frame \"run0\" is used by no scene or template
unused-content: resources/Art/hero.pix frame \"run1\" is used by no scene or template
unused-content: 2 unused frame(s)"
if [ "$out" != "$expected" ]; then
  echo "FAIL: expected"
  echo "$expected"
  echo "got"
  echo "$out"
  exit 1
fi
"$root/scripts/unused-content"  # the project's own content, for the log
echo "unused content: ok"
