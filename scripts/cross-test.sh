#!/usr/bin/env bash
# Builds for another machine and runs the tests there, emulated:
#   cross-test.sh arm64     the whole program (window, trainer, szamjegy-dcd) and every
#                           test, built with Debian's arm64 cross compiler against Debian's
#                           arm64 Qt, run under qemu-user (offscreen)
#   cross-test.sh windows   the model and its tests, built with MinGW-w64, run under wine
# Installs what is missing first (scripts/setup.sh cross). Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-}
case "$target" in
arm64 | windows) ;;
*)
    echo "usage: bash scripts/cross-test.sh arm64|windows" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh cross
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
build=build-$target

case "$target" in
arm64)
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake >/dev/null
    ;;
windows)
    # Wine keeps its settings in a folder of its own, made on the first start.
    export WINEPREFIX=${WINEPREFIX:-$PWD/$build/wine} WINEDEBUG=-all
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSZ_MODEL_ONLY=ON \
          -DSZ_GTEST_SOURCE=/usr/src/googletest -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake >/dev/null
    ;;
esac
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ "$target" = arm64 ]; then
    # The arm64 trainer's dump is byte for byte the x86-64 one's.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "$jobs" --target szamjegy-trainer
    dumps=$(mktemp -d)
    trap 'rm -rf "$dumps"' EXIT
    run=(data/optdigits-7x6.dcd --seed 7 --steps 3000 --rate 0.5)
    build/tools/trainer/szamjegy-trainer "${run[@]}" --dump "$dumps/x86-64" >/dev/null
    qemu-aarch64 "$build/tools/trainer/szamjegy-trainer" "${run[@]}" --dump "$dumps/arm64" >/dev/null
    cmp "$dumps/x86-64" "$dumps/arm64"
    echo "The arm64 trainer's dump equals the x86-64 one's."
fi
