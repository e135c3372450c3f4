#!/bin/sh
# Installs the Debian packages the build needs, those that are missing only.
set -eu
PKGS="cmake g++ make pkg-config clang-format unzip qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libxlsxwriter-dev fonts-noto-cjk fonts-arphic-ukai qt6-translations-l10n libqt6svg6 poppler-utils"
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
