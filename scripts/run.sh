#!/bin/sh
# Installs what is missing, builds, prepares the local demonstration set-up on first
# use, and starts the application on it.
#   FINANCE_HOME (default ~/finance) holds CheminBase.ini, the working folder work/
#   and the database folder data/.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install.sh"
"$top/scripts/build.sh"

home="${FINANCE_HOME:-$HOME/finance}"
mkdir -p "$home/work" "$home/data"
if [ ! -f "$home/CheminBase.ini" ]; then
  printf '[CheminBase]\nRep=%s\n' "$home/data" > "$home/CheminBase.ini"
fi
if [ ! -f "$home/data/finance.GDB" ]; then
  "$top/build/app/finance-admin" demo "$home/data/finance.GDB"
fi
cd "$home/work"
exec "$top/build/app/finance"
