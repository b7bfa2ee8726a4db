#!/bin/sh
# Saves a picture of a screen: starts the application under Xvfb on a database, signs
# in, runs a command by its caption and, if asked, presses a button of the screen.
#   scripts/screenshot.sh DATABASE USER "Liste des Clients" out.png [BUTTON [finance-shot options]] < password
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 4 ] || { echo "usage: $0 DATABASE USER COMMAND OUT.png [BUTTON] < password" >&2; exit 2; }
db="$1" user="$2" command="$3" out="$4"
shift 4
# The button, a caption of several words, stays one argument.
if [ $# -ge 1 ]; then
  button="$1"
  shift
  [ -n "$button" ] && set -- "--button=$button" "$@"
fi
exec xvfb-run -a -s "-screen 0 1366x768x24" "$top/build/app/finance-shot" \
  --db "$db" --user "$user" --command "$command" --out "$out" "$@"
