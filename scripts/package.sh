#!/bin/sh
# Builds the Debian package of what the project installs (the programs, the systemd unit) into
# build/voduda-talvora_<version>_<architecture>.deb; README "Install as a service" tells what to do with it.
set -e
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
cpack -G DEB
