# Sourced by ./play (and its test): the command line of the headless demo.
# demo_args ARGS... sets the array DEMO_ARGS to the demo's own options that ARGS does not give,
# followed by ARGS as they are: the user's options win. --seconds and --frames replace each
# other (the game takes only one of them).
demo_args() {
  local -A given=()
  local arg
  for arg in "$@"; do
    case "$arg" in
      --*=*) given["${arg%%=*}"]=1 ;;
      --*) given["$arg"]=1 ;;
    esac
  done
  if [ -n "${given[--frames]:-}" ]; then given[--seconds]=1; fi
  if [ -n "${given[--seconds]:-}" ]; then given[--frames]=1; fi

  # The demo's options and their values ("" for a flag).
  local -a defaults=(--headless "" --scene Main --seconds 60 --autoplay "" --data-dir build/demo/data
    --screenshot build/demo/arena.png --report build/demo/report.json)
  DEMO_ARGS=()
  local i
  for ((i = 0; i < ${#defaults[@]}; i += 2)); do
    if [ -n "${given[${defaults[i]}]:-}" ]; then continue; fi
    DEMO_ARGS+=("${defaults[i]}")
    if [ -n "${defaults[i + 1]}" ]; then DEMO_ARGS+=("${defaults[i + 1]}"); fi
  done
  DEMO_ARGS+=("$@")
}

# demo_value OPTION prints the value that DEMO_ARGS gives OPTION (its last one), or nothing.
demo_value() {
  local value="" i
  for ((i = 0; i < ${#DEMO_ARGS[@]}; ++i)); do
    case "${DEMO_ARGS[i]}" in
      "$1") value="${DEMO_ARGS[i + 1]:-}" ;;
      "$1"=*) value="${DEMO_ARGS[i]#*=}" ;;
    esac
  done
  printf '%s' "$value"
}
