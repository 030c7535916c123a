#!/bin/sh
# Configures and builds into ./build: the targets given as arguments, or everything. Uses ccache when installed.
set -e
cd "$(dirname "$0")/.."
lancador=""
command -v ccache >/dev/null 2>&1 && lancador="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $lancador >/dev/null
if [ $# -gt 0 ]; then
    cmake --build build --target "$@"
else
    cmake --build build
fi
