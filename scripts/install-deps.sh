#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, and only those that
# are missing, with apt-get (as root, or through sudo).
#   scripts/install-deps.sh build|test|windows|bench|fuzz|release|fresh ...
set -euo pipefail

packages_for() {
  case "$1" in
    build)   echo cmake make g++ pkg-config qt6-base-dev qt6-wayland libgl-dev libfontconfig-dev libgtest-dev ;;
    test)    echo xvfb openbox xdotool xdg-utils x11-utils libx11-dev libxtst-dev desktop-file-utils appstream dbus at-spi2-core python3-pyatspi weston orca ;;
    release) echo patchelf dpkg-dev file git ;;
    fresh)   echo debootstrap xvfb xdotool x11-utils git ;;
    windows) echo g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 wine wine64 ;;
    bench)   echo libx11-dev libxtst-dev libxdamage-dev dbus-daemon ;;
    fuzz)    echo cmake make clang libclang-rt-14-dev ;;
    *) echo "install-deps: unknown group '$1'" >&2; exit 2 ;;
  esac
}

wanted=()
for group in "$@"; do
  for package in $(packages_for "$group"); do wanted+=("$package"); done
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: these packages are missing and I am neither root nor able to sudo: ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
