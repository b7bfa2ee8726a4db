#!/bin/sh
# Installs what is missing, builds, starts the database server and runs every test:
# once in the normal build, once built with the address and undefined-behaviour
# sanitizers, where any report fails the test that met it.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
stage() { echo "== $(date +%H:%M:%S) $*"; }

stage "Installation"
"$top/scripts/install.sh" --tests
stage "Construction"
"$top/scripts/build.sh"
# The tests' own server, whose administrator's password is fixed for them; a real
# server's is chosen by its administrator (README, "Several workstations").
ISC_USER=SYSDBA
ISC_PASSWORD=bluepiano
export ISC_USER ISC_PASSWORD
"$top/scripts/firebird-server.sh"

# Databases the server creates for the tests live in a folder it owns, one per run, so
# that runs side by side on one server never remove each other's databases.
mkdir -p /var/lib/firebird/3.0/data
FINANCE_SERVER_DIR="$(mktemp -d /var/lib/firebird/3.0/data/finance-tests.XXXXXX)"
export FINANCE_SERVER_DIR
chown firebird:firebird "$FINANCE_SERVER_DIR"
trap 'rm -rf "$FINANCE_SERVER_DIR"' EXIT

cd "$top"
# The payment soak and the administration tool's exits at sizes that keep the run
# short; the README gives the full ones.
stage "Soak des règlements"
build/bench/payment_soak --kills 10
stage "Soak des modifications"
build/bench/edit_soak --seconds 15
stage "Sorties de finance-admin"
scripts/admin-exits.sh 20
stage "Tests"
ctest --preset default

stage "Construction avec les sanitizers"
"$top/scripts/build.sh" sanitize
stage "Tests avec les sanitizers"
ctest --preset sanitize
stage "Fin"
