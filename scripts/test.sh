#!/bin/sh
# Installs what is missing, builds everything and the Debian package (a test checks its contents), and runs
# every test; then the Windows build's tests under Wine and its installer (scripts/test-windows.sh).
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/package.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300)
scripts/test-windows.sh
