#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, and only those that
# are missing, with apt-get (as root, or through sudo).
#   scripts/install-deps.sh GROUP...
# Each group is what one part of the work needs; a make target installs the
# groups it uses (see the Makefile), and its configure step then requires
# every package it asks for.
set -euo pipefail

packages_for() {
  case "$1" in
    # The Linux launcher itself (make build, make run); libsdl2-dev and
    # libx11-dev for their headers only, since the launcher loads SDL2 and
    # libX11 by name when it needs them. libpng-dev and zlib1g-dev for the
    # artwork generator (tools/), which every Linux build builds, and with
    # which the tests read the artwork back.
    build)   echo cmake make g++ pkg-config qt6-base-dev qt6-wayland libgl-dev libfontconfig-dev libsdl2-dev libx11-dev libpng-dev zlib1g-dev ;;
    # Everything the tests use besides the builds: GoogleTest, the X
    # servers and the window manager, the X automation, the desktop's own
    # validators, the screen-reader bus and the screen reader itself, a
    # Wayland compositor, the openers of GNOME and KDE that xdg-open hands
    # a web page to, and three desktops' own launchers of desktop entries
    # (GLib's gio, dex, KDE's kioclient5), which start the menu entries
    # add-to-menu writes; qt6ct, a platform theme that hands Qt the
    # desktop's font from its configuration file, and Cantarell, GNOME's
    # interface font, at which the window's captions are tried.
    test)    echo libgtest-dev xvfb openbox xdotool xdg-utils x11-utils libx11-dev libxtst-dev desktop-file-utils appstream dbus at-spi2-core python3-pyatspi weston orca libglib2.0-bin dex kde-cli-tools qt6ct fonts-cantarell ;;
    # The cross compiler of the Windows launcher (make windows).
    windows) echo g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 ;;
    # Wine, which runs the Windows build's tests and the demo's tools.
    wine)    echo wine wine64 ;;
    # make release: the bundle (patchelf), the commit's time and the second
    # build (git), signing (osslsigncode, and openssl for the test's
    # certificate), and what the packaging checks run.
    release) echo patchelf git osslsigncode openssl xvfb openbox xdotool x11-utils desktop-file-utils appstream ;;
    # make check-fresh, on the machine that makes the fresh roots.
    fresh)   echo debootstrap xvfb xdotool x11-utils git openssl osslsigncode cmake ;;
    # make bench: the harness's X libraries, a session bus, and the display
    # its programs are measured on (tests/support/with-display).
    bench)   echo libx11-dev libxtst-dev libxext-dev libxdamage-dev dbus-daemon xvfb openbox xdotool x11-utils ;;
    fuzz)    echo cmake make clang libclang-rt-14-dev ;;
    # make format and make check-format.
    format)  echo clang-format git ;;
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
