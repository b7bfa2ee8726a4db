#!/bin/sh
# Runs the administration tool's database commands (demo, backup, restore, restore over
# an existing database, a report) N times in a row and counts the runs that did not exit
# with 0: a crash at exit shows here as a failure. Usage: scripts/admin-exits.sh [N]
set -u
top="$(cd "$(dirname "$0")/.." && pwd)"
admin="${FINANCE_ADMIN:-$top/build/app/finance-admin}"
rounds="${1:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

failures=0
runs=0
attempt() {
  runs=$((runs + 1))
  "$@" >"$work/sortie" 2>&1
  status=$?
  if [ "$status" -ne 0 ]; then
    failures=$((failures + 1))
    echo "Échec ($status) : $*" >&2
    sed 's/^/  /' "$work/sortie" >&2
  fi
}

for i in $(seq 1 "$rounds"); do
  rm -f "$work/demo.fdb"
  attempt "$admin" demo "$work/demo.fdb"
  attempt "$admin" backup "$work/demo.fdb" "$work/demo.fbk"
  attempt "$admin" restore "$work/demo.fbk" "$work/copie-$i.fdb"
  attempt "$admin" restore "$work/demo.fbk" "$work/copie-$i.fdb" --replace
  attempt "$admin" report "Soldes des Comptes" --db "$work/copie-$i.fdb" --pdf "$work/soldes.pdf"
  rm -f "$work/copie-$i.fdb"
done
echo "$runs exécutions, $failures en échec"
[ "$failures" -eq 0 ]
