# Sourced by the smoke tests that start the real program.
# start_under_xvfb SCRIPT "TOOL..." ARG...: unless ARG 1 is --inside (the script already
# runs under the virtual X server), ends with the skip code 77 when xvfb-run or one of
# the TOOLs is missing, else runs SCRIPT again under a virtual X server as
# SCRIPT --inside ARG... and never returns.
start_under_xvfb() {
  local script=$1 tools=$2 tool
  shift 2
  [ "${1:-}" = --inside ] && return 0
  for tool in xvfb-run $tools; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$script" --inside "$@"
}
