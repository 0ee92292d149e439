#!/usr/bin/env bash
# Shared setup of scripts/run and scripts/test: installs the Debian packages the
# project needs that are missing, then configures the build tree.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-crosextra-carlito fontconfig xvfb xauth
  libboost-dev libeigen3-dev libcgal-dev libsuitesparse-dev libopenblas-pthread-dev libjemalloc-dev
  libxlsxwriter-dev libzip-dev zipcmp zipmerge ziptool
  libegl-dev libgl-dev libopengl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
  libdxflib-dev libcurl4-openssl-dev openssl libssl-dev
  python3-openpyxl python3-docx python3-ezdxf python3-contourpy
  desktop-file-utils clang-format
)

taluvo_install_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# taluvo_configure <build dir> [extra cmake arguments...]
taluvo_configure() {
  local build_dir="$1"; shift
  cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

taluvo_build() {
  local build_dir="$1"; shift
  cmake --build "$build_dir" "$@"
}
