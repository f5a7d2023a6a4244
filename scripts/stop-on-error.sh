# Sourced by the project's bash scripts in place of `set -euo pipefail`: a command that stops a
# script also says where it stopped, so that a failed test's log names the step and its command.
set -Eeuo pipefail
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND (exit $?)" >&2' ERR
