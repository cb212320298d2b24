#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are
# missing, and says which. Usage: install-deps.sh [build|test|demo|bench]
set -eu
purpose=${1:-test}
packages="cmake g++ make octave octave-dev libgtest-dev libgmock-dev libbenchmark-dev"
case "$purpose" in
  test) packages="$packages clang libclang-rt-14-dev" ;;
  demo) packages="$packages" ;;
  bench) packages="$packages" ;;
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
