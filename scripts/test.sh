#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite headless:
# first the Release build, then the model and the trainer with the software extended
# type, then everything once more with Clang, then the model under AddressSanitizer and
# UndefinedBehaviorSanitizer, and once under ThreadSanitizer for the training worker and
# all that it draws on.
# Ends non-zero on any failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The software extended type in place of the x87's long double (the type of machines
# without the x87 format): the model's tests.
cmake -S . -B build-soft -G Ninja -DCMAKE_BUILD_TYPE=Release -DSZ_MODEL_ONLY=OFF -DSZ_SOFT_EXTENDED=ON >/dev/null
cmake --build build-soft -j "$jobs" --target numbers_tests model_tests szamjegy-trainer
build-soft/tests/numbers_tests --gtest_brief=1
build-soft/tests/model_tests --gtest_brief=1

# Clang (the compiler of macOS and the BSDs), where a warning is an error: everything
# built and every test run.
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs"

# The trainer's dump and saved network of the software type and of Clang byte for byte
# those of the first build for the same seed and parameters.
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
for b in build build-soft build-clang; do
  "$b/tools/trainer/szamjegy-trainer" data/optdigits-7x6.dcd --steps 20000 --seed 7 --rate 0.9 \
      --dump "$runs/$b.dump" --save "$runs/$b.net" >/dev/null
done
for b in build-soft build-clang; do
  cmp "$runs/build.dump" "$runs/$b.dump"
  cmp "$runs/build.net" "$runs/$b.net"
done

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSZ_MODEL_ONLY=ON \
      -DSZ_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The worker draws into the window's images while the GUI thread paints them: the
# model's tests, the view's, the window's tests in which a second thread runs and the
# trainer drawing everything (tests/CMakeLists.txt picks them, tests/tsan.supp says
# what of Qt's is not a race).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSZ_MODEL_ONLY=OFF \
      -DSZ_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs" --target numbers_tests model_tests view_tests ui_tests
# Half as many at a time: the race checker slows the window's tests several times over,
# and those that watch a run for a while need the machine's time to see enough of it.
ctest --test-dir build-tsan --output-on-failure -j "$(( jobs > 3 ? jobs / 2 : 2 ))"
