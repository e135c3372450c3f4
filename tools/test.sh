#!/bin/sh
# Installs what is missing, builds with the sanitizers and runs every test headless.
set -eu
cd "$(dirname "$0")/.."
PKGS="cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libxlsxwriter-dev libbenchmark-dev fonts-noto-cjk fonts-arphic-ukai"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $missing
fi
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_SANITIZE=ON
cmake --build build-test -j"$(nproc)"
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
