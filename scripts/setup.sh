#!/usr/bin/env bash
# Makes this machine able to build Brixel and builds it: installs the Debian
# packages that are missing (through apt-get, as root or with sudo),
# configures a Release build in build/ and compiles it. Quick when nothing
# is missing or changed.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and libclang-rt-dev (the runtimes of the distribution's clang:
# AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer) build the
# sanitizer and fuzzing build of test.sh. Xvfb, xdotool and python3 run the
# real editor on a screen of its own (scripts/measure-idle.sh, the
# screenshots); dbus, at-spi2-core and python3-dbus let the end-to-end tests
# read its windows as a screen reader does. ccache keeps rebuilds short. dpkg-dev (dpkg-shlibdeps), file
# and appstream (appstreamcli) build and check the Debian package
# (scripts/package-check.sh).
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libpng-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev pngcheck clang libclang-rt-dev
          xvfb xdotool x11-apps python3 dbus at-spi2-core python3-dbus ccache dpkg-dev file appstream)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${BRIXEL_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir"
