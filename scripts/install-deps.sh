#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang clang-format-14 libclang-rt-14-dev
    libgtest-dev googletest libbenchmark-dev
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 zlib1g-dev libz-mingw-w64-dev
    nlohmann-json3-dev libssl-dev
    wine wine64 xvfb xdotool x11-utils imagemagick fonts-wqy-zenhei nsis locales openssl python3
    chromium prometheus prometheus-node-exporter prometheus-alertmanager faketime squid winbind
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
