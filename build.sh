#!/usr/bin/env bash
# Set-up, build and run on a Debian machine:
#   ./build.sh demo   installs what is needed, builds, and starts the cutter in its window in the
#                     user's own installation (sprcut --home lays it out the first time)
#   ./build.sh test   installs what is needed, builds the release and the sanitizer builds and
#                     the page, and runs every test in both
#   ./build.sh web    installs what is needed, builds the page and serves it on
#                     http://127.0.0.1:8000/ (the loopback address only)
#   ./build.sh package  installs what is needed, builds the release and makes the Debian package
#                     build/package/sprcut_VERSION_ARCH.deb from it
set -euo pipefail
cd "$(dirname "$0")"

# What the programs and their tests build with; what the tests run; what the page is built with;
# what makes and checks the Debian package.
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libpng-dev libgif-dev libsdl2-dev libsdl2-image-dev libimagequant-dev libcli11-dev
          help2man)
test_packages=(clang clang-format clang-tidy libclang-rt-14-dev xvfb xauth xdotool imagemagick
               strace jq chromium)
web_packages=(emscripten node-acorn)
package_packages=(dpkg-dev file lintian man-db)
# The page's test drives chromium through puppeteer-core, from npm.
command -v npm >/dev/null || test_packages+=(npm)

install_packages() {
  local missing=()
  for package in "$@"; do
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

# The package of the release build as it stands: CPack only packs what the build made.
pack() {
  rm -f build/package/sprcut_*.deb
  (cd build && cpack >/dev/null)
  ls build/package/sprcut_*.deb
}

# The npm packages of the page's test, as the lock file pins them; never a browser download.
install_npm_packages() {
  [ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] && return
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
}

case "${1:-}" in
  demo)
    install_packages "${packages[@]}"
    build release
    exec build/bin/sprcut --home "${@:2}"
    ;;
  test)
    install_packages "${packages[@]}" "${test_packages[@]}" "${web_packages[@]}" \
      "${package_packages[@]}"
    install_npm_packages
    build release
    pack
    build web
    SPRCUT_REQUIRE_WEB=1 SPRCUT_REQUIRE_PACKAGE=1 ctest --preset release
    build debug-asan
    ctest --preset debug-asan
    ;;
  web)
    install_packages "${packages[@]}" "${web_packages[@]}"
    build web
    exec node tools/serve_site.mjs build-web/site 8000
    ;;
  package)
    install_packages "${packages[@]}" "${package_packages[@]}"
    build release
    pack
    ;;
  *)
    echo "usage: $0 demo|test|web|package" >&2
    exit 2
    ;;
esac
