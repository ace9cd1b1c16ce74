#!/usr/bin/env bash
# One entry point for set-up, build, run and test.
#   ./build.sh run [FILE...]   install what is missing, build the editor only, start it
#   ./build.sh test            install what is missing, build, run every test
#   ./build.sh asan            the test suite again, built with AddressSanitizer
#   ./build.sh build           install what is missing and build
#   ./build.sh fuzz            install clang and build the fuzz targets (fuzz/run.sh runs them)
# VE_WERROR=ON ./build.sh ...  the same with compiler warnings as errors (as CI runs it)
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
action=${1:-build}
[ $# -gt 0 ] && shift

packages=(cmake g++ ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-dejavu-core adwaita-icon-theme universal-ctags poppler-utils)

have_package() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

ensure_packages() {
  local missing=() p
  for p in "${packages[@]}"; do have_package "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure DIR [cmake options...]: once per build folder.
# VE_WERROR=ON in the environment (CI sets it) makes warnings errors.
configure() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DVE_WERROR="${VE_WERROR:-OFF}" "$@"
  elif [ -n "${VE_WERROR:-}" ]; then
    cmake -S "$root" -B "$dir" -DVE_WERROR="$VE_WERROR" >/dev/null
  fi
}

# build DIR [cmake options...]: configure once, then build everything incrementally.
build() {
  configure "$@"
  cmake --build "$1" -j "$(nproc)"
}

# build_editor DIR: only what running the editor needs, the program and its data.
build_editor() {
  configure "$1"
  cmake --build "$1" -j "$(nproc)" --target VellumEdition60 resources
}

run_tests() {
  local dir=$1
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -j "$(nproc)" --timeout 300 --output-on-failure
}

ensure_packages
case "$action" in
  build) build "$root/build" ;;
  run)
    build_editor "$root/build"
    exec "$root/build/bin/VellumEdition60" "$@"
    ;;
  test)
    build "$root/build"
    run_tests "$root/build"
    ;;
  asan)
    build "$root/build-asan" -DVE_SANITIZE=ON -DVE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    # Leaks are reported, but for the caches a system library keeps for the
    # life of the process (tests/support/lsan-suppressions.txt).
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tests/support/lsan-suppressions.txt" \
      run_tests "$root/build-asan"
    ;;
  fuzz)
    # clang with libFuzzer; a build folder of its own, only the fuzz targets.
    packages+=(clang libclang-rt-dev)
    ensure_packages
    if [ ! -f "$root/build-fuzz/build.ninja" ]; then
      CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DVE_FUZZ=ON -DVE_BENCH=OFF
    fi
    cmake --build "$root/build-fuzz" -j "$(nproc)" --target fuzz_all
    ;;
  *)
    echo "usage: ./build.sh run [FILE...] | test | asan | build | fuzz" >&2
    exit 2
    ;;
esac
