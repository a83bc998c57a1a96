#!/usr/bin/env bash
# Set-up, build and run on a Debian machine:
#   ./build.sh demo   installs what is needed, builds, and starts the cutter in its window on the
#                     demo installation
#   ./build.sh test   installs what is needed, builds the release and the sanitizer builds and
#                     runs every test in both
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libpng-dev libsdl2-dev libsdl2-image-dev libimagequant-dev libcli11-dev clang clang-format
          clang-tidy libclang-rt-14-dev xvfb xauth xdotool imagemagick strace jq)

install_packages() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  # Wait for another install that holds the lock instead of failing at once.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
    install -y -q --no-install-recommends "${missing[@]}"
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

case "${1:-}" in
  demo)
    install_packages
    build release
    cd build/demo && exec ../bin/sprcut "${@:2}"
    ;;
  test)
    install_packages
    build release
    ctest --preset release
    build debug-asan
    ctest --preset debug-asan
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
