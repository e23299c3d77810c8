#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need,
# skipping those already present. As root it installs them; otherwise it names them
# and stops.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  # The test command builds and tests everything with Clang too.
  clang
  qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev qt6-translations-l10n
  # The accessibility tests switch on the platform's events through a private header.
  qt6-base-private-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # MPFR: the exponential's oracle in its tests.
  libmpfr-dev
  fonts-dejavu-core fonts-liberation2
  # The icons are rendered from their SVG drawings; the desktop entry and the metainfo
  # are validated, and the Debian package made, by the test command.
  librsvg2-bin
  desktop-file-utils appstream dpkg-dev file
  # The Debian package is checked against Debian's policy.
  lintian
  # The README's sweep of trainer runs (and its test): parallel runs them, jq gathers the reports.
  parallel jq
)
# Benchmark against FANN when it can be had; the build skips it otherwise.
optional=(libfann-dev)

# "setup.sh cross": what scripts/cross-test.sh needs besides. Debian's arm64 libraries
# install beside the amd64 ones (multiarch); a library of both kinds must be of one
# version, so apt first upgrades the amd64 C library to the arm64 one's version.
if [ "${1:-}" = cross ]; then
  packages=(
    crossbuild-essential-arm64 qemu-user
    qt6-base-dev:arm64 qt6-base-private-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libmpfr-dev:arm64
    g++-mingw-w64-x86-64-posix wine wine64 googletest
  )
  optional=()
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "The arm64 packages need the arm64 architecture: sudo dpkg --add-architecture arm64" >&2
      exit 1
    fi
    dpkg --add-architecture arm64
  fi
fi

missing=()
for p in "${packages[@]}" "${optional[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them first:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
