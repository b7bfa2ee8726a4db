#!/bin/sh
# Configures and builds the project in build/.
set -eu
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so that any clone shares the compiler cache.
export CCACHE_BASEDIR="$(pwd)"
cmake --preset default >/dev/null
cmake --build --preset default
