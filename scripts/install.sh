#!/bin/sh
# Installs the Debian packages the project needs, only those missing.
# Usage: scripts/install.sh [--tests]   (--tests adds the database server and Xvfb)
set -eu

packages="cmake ninja-build g++ ccache pkg-config qt6-base-dev libqt6sql6-ibase libgl-dev
  firebird-dev firebird3.0-server-core firebird3.0-utils libsodium-dev libxlsxwriter-dev libcsv-dev
  libzip-dev libfreexl-dev libofx-dev
  qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n"
if [ "${1:-}" = "--tests" ]; then
  packages="$packages firebird3.0-server xvfb xauth x11-utils"
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installation de :$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# The server package must not start its service from the installer: we start it ourselves.
printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d.finance
[ -e /usr/sbin/policy-rc.d ] || { cp /usr/sbin/policy-rc.d.finance /usr/sbin/policy-rc.d; chmod +x /usr/sbin/policy-rc.d; added=1; }
apt-get install -y -qq --no-install-recommends $missing
[ "${added:-}" = 1 ] && rm -f /usr/sbin/policy-rc.d
rm -f /usr/sbin/policy-rc.d.finance
