#!/bin/sh
# Saves a picture of a screen: starts the application under Xvfb on a database, signs
# in, runs a command by its caption and, if asked, presses a button of the screen.
#   scripts/screenshot.sh DATABASE USER "Liste des Clients" out.png [BUTTON...] [--OPTION=VALUE...] < password
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 4 ] || { echo "usage: $0 DATABASE USER COMMAND OUT.png [BUTTON...] < password" >&2; exit 2; }
db="$1" user="$2" command="$3" out="$4"
shift 4
# Options of finance-shot (--set=Du=01/06/2026, --today=..., --file=...) pass as they are.
for button in "$@"; do
  case "$button" in
    --*) set -- "$@" "$button" ;;
    *) set -- "$@" "--button=$button" ;;
  esac
  shift
done
exec xvfb-run -a -s "-screen 0 1366x768x24" "$top/build/app/finance-shot" \
  --db "$db" --user "$user" --command "$command" --out "$out" "$@"
