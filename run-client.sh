#!/usr/bin/env bash
# Builds everything in the release build and runs the client.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

"$here/setup.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVEK_UNITY_BUILD=ON
cmake --build "$here/build/release" -j "$(nproc)"

# There is no client program yet: until there is, this runs the test program
# of the engine foundation.
exec "$here/build/release/tests/engine/base/tolvek_base_tests" "$@"
