#!/bin/sh
# Cross-builds the Windows release into ./build-windows with MinGW-w64 and the prebuilt Qt prefix of
# ../shared/toolchains (TALVORA_TOOLCHAIN_WINDOWS names another archive): both programs, the sandbox gateway and
# the test programs that run under Wine, or the targets given as arguments. The prefix is unpacked once into
# TALVORA_CACHE_WINDOWS (default ${XDG_CACHE_HOME:-~/.cache}/voduda-talvora). Uses ccache when installed.
set -e
cd "$(dirname "$0")/.."
. scripts/instalar-pacotes.sh
# Host moc/rcc/uic of the same Qt version as the prefix's, and objdump for the installer's library check.
instalar_pacotes g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools cmake \
    ninja-build pkg-config ccache

arquivo="${TALVORA_TOOLCHAIN_WINDOWS:-../shared/toolchains/mingw64-qt6.4.2.tar.xz}"
cache="${TALVORA_CACHE_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/voduda-talvora}"
prefixo="$cache/$(basename "$arquivo" .tar.xz)"
if [ ! -f "$prefixo/prefix/mingw.cmake" ]; then
    [ -f "$arquivo" ] || { echo "Toolchain do Windows não encontrado: $arquivo" >&2; exit 1; }
    echo "Descompactando $arquivo em $prefixo"
    rm -rf "$prefixo.tmp"
    mkdir -p "$prefixo.tmp"
    tar xJf "$arquivo" -C "$prefixo.tmp"
    rm -rf "$prefixo"
    mv "$prefixo.tmp" "$prefixo"
fi

lancador=""
command -v ccache >/dev/null 2>&1 && lancador="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
# The tests run under Wine (scripts/test-windows.sh).
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefixo/prefix/mingw.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo $lancador \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(pwd)/scripts/wine.sh;$prefixo/prefix" >/dev/null
if [ $# -gt 0 ]; then
    cmake --build build-windows --target "$@"
else
    cmake --build build-windows
fi
