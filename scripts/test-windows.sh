#!/bin/sh
# Builds the Windows release (scripts/build-windows.sh) and checks it under Wine: its tests, then the installer,
# installed silently with the service, the service program run from the installed folder, and uninstalled.
set -e
cd "$(dirname "$0")/.."
. scripts/instalar-pacotes.sh
instalar_pacotes wine wine64 nsis python3 sqlite3
scripts/build-windows.sh
scripts/build-windows.sh instalador
cd build-windows
ctest --output-on-failure --timeout 300 -j2
# The emulator the tests ran with: scripts/wine.sh and the toolchain prefix.
emulador="$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' CMakeCache.txt | tr ';' ' ')"
# shellcheck disable=SC2086 # the emulator's words
sh ../packaging/windows/experimentar-instalador.sh "$(pwd)"/voduda-talvora-*-setup.exe $emulador
