#!/usr/bin/env bash
# Runs a checking tool on the files given, or reports the test as skipped (exit 77)
# when the tool is not installed.
# Usage: run_if_present.sh TOOL [ARGUMENT...]
if ! command -v "$1" >/dev/null 2>&1; then
  echo "skipped: $1 is not installed"
  exit 77
fi
exec "$@"
