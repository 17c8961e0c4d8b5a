#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vaskor need, and only those
# that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(cmake make g++ ninja-build pkg-config
          qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev liburing-dev
          libssl-dev
          librsvg2-bin desktop-file-utils appstream man-db groff-base file dpkg-dev
          poppler-utils
          dbus-daemon  # a private session bus for Show in Folder's test
          fonts-noto-mono)  # desktops' usual monospace face, whose recorded average width is
                            # wider than its characters: the printed pages are tested with it
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libclang-rt-dev); fi
if [ "${1:-}" = "--bench" ]; then packages+=(hyperfine ripgrep findutils util-linux jq time); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
