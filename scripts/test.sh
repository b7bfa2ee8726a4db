#!/bin/sh
# Installs what is missing, builds, starts the database server and runs every test.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install.sh" --tests
"$top/scripts/build.sh"
"$top/scripts/firebird-server.sh"

# Databases the server creates for the tests live in a folder it owns, one per run, so
# that runs side by side on one server never remove each other's databases.
mkdir -p /var/lib/firebird/3.0/data
FINANCE_SERVER_DIR="$(mktemp -d /var/lib/firebird/3.0/data/finance-tests.XXXXXX)"
export FINANCE_SERVER_DIR
chown firebird:firebird "$FINANCE_SERVER_DIR"
trap 'rm -rf "$FINANCE_SERVER_DIR"' EXIT

cd "$top"
# The payment soak at a size that keeps the run short; the README gives the full one.
build/bench/payment_soak --kills 10
ctest --preset default
