#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are
# missing, and says which. Usage: install-deps.sh [build|test|demo|bench|traffic]
set -eu
purpose=${1:-test}
# The Octave modules need only Octave's build command and a C++17 compiler;
# the tests and benchmarks add CMake and their libraries.
packages="g++ make octave octave-dev"
cmake_builds="cmake libgtest-dev libgmock-dev libbenchmark-dev"
# The pictures of the demo (and of the plotAggregates tests): octave-cli
# has no graphics toolkit but gnuplot, and Octave lays out their text in
# the FreeFont faces.
pictures="gnuplot-nox fonts-freefont-otf"
case "$purpose" in
  demo) packages="$packages $pictures" ;;
  build|bench) packages="$packages $cmake_builds" ;;
  # bench/korvane_traffic.sh: the cache simulation
  traffic) packages="$packages $cmake_builds valgrind" ;;
  test) packages="$packages $cmake_builds clang libclang-rt-14-dev $pictures" ;;
  *) echo "install-deps.sh: unknown purpose $purpose" >&2; exit 2 ;;
esac
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ -z "$missing" ]; then
  exit 0
fi
echo "Installing missing Debian packages:$missing"
run_as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
export DEBIAN_FRONTEND=noninteractive
run_as_root apt-get update
# shellcheck disable=SC2086
run_as_root apt-get install -y --no-install-recommends $missing
