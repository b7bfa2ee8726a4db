#!/bin/sh
# Configures and builds the project: build/ by default, or the build of another preset
# of CMakePresets.json ("sanitize" builds in build-sanitize/).
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"
# Paths relative to the checkout, so that any clone shares the compiler cache.
export CCACHE_BASEDIR="$(pwd)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
