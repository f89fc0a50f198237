#!/usr/bin/env bash
# Installs what is missing, builds (warnings as errors) and runs every test:
# the unit suites under AddressSanitizer and UndefinedBehaviorSanitizer, then
# every suite (unit and end-to-end) on the release build through CTest.
# The libFuzzer targets run for a minute each in between (skipped without
# clang, and with QK_SKIP_FUZZ=1 or QK_SKIP_SANITIZERS=1). Last, the Windows
# cross-build (made in the background meanwhile), its unit tests under Wine and
# a part of the end-to-end suites with the .exe (skipped with QK_SKIP_WINDOWS=1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
JOBS=$(nproc)
# A step's header, with the seconds since the start.
step() { echo "== [$SECONDS s] $*"; }

# The Windows cross-build needs nothing from the Linux steps: it starts now, at
# low priority, on the CPU the Linux steps leave idle (the single-process
# sanitizer run and the fuzzers use one core), and is waited for at the end.
windows_build=""
windows_log="$PWD/build-windows.log"
if [[ "${QK_SKIP_WINDOWS:-0}" != 1 ]]; then
  # A process group of its own (setsid), so that it can be stopped whole.
  setsid -w nice -n 10 bash scripts/build-windows.sh >"$windows_log" 2>&1 &
  windows_build=$!
  # Whatever way this script ends, the build and the Wine server end with it.
  trap '[[ -n $windows_build ]] && kill -- "-$windows_build" 2>/dev/null; bash scripts/wine.sh --stop' EXIT
fi

if [[ "${QK_SKIP_SANITIZERS:-0}" != 1 ]]; then
  # Batched (unity) compilation: this build only runs the tests, and the
  # release build below still compiles every file on its own.
  cmake -S . -B "$BUILD-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQK_WERROR=ON \
        -DQK_SANITIZE=ON -DQK_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null
  cmake --build "$BUILD-asan" --target unit_tests oci_sqlite_tests oracle_tests oracle_erp_tests
  step "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$BUILD-asan/tests/unit_tests" --gtest_brief=1
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$BUILD-asan/tests/oci_sqlite/oci_sqlite_tests" --gtest_brief=1
  step "the Oracle backend's suites (both test client libraries) under the sanitizers"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$BUILD-asan" --output-on-failure -R '^(Oracle|StartupFile|oracle_erp:)'
fi

if [[ "${QK_SKIP_FUZZ:-0}" != 1 && "${QK_SKIP_SANITIZERS:-0}" != 1 ]]; then
  step "fuzz targets, ${QK_FUZZ_SECONDS:-60} s each (fuzz/run.sh)"
  bash fuzz/run.sh
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQK_WERROR=ON >/dev/null
cmake --build "$BUILD"
step "every suite"
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS"
step "end-to-end suites on both database paths (sqlite: and Oracle over tests/oci_sqlite)"
bash tests/compare_answers.sh "$BUILD/tests/answers"

if [[ "${QK_SKIP_WINDOWS:-0}" != 1 ]]; then
  step "Windows: cross-build (scripts/build-windows.sh, started with the Linux steps), unit tests under Wine"
  windows_start=$SECONDS
  if ! wait "$windows_build"; then
    windows_build=""
    tail -n 80 "$windows_log"
    echo "the Windows build failed: $windows_log" >&2
    exit 1
  fi
  windows_build=""
  grep -v '^\[' "$windows_log"
  step "Windows build: waited $((SECONDS - windows_start)) s for it after the Linux steps"
  ctest --test-dir build-windows --output-on-failure
  step "Windows: end-to-end suites with the .exe under Wine, CGI subset (tests/wine/run_e2e.sh --ci)"
  QK_LINUX_BUILD="$(cd "$BUILD" && pwd)" bash tests/wine/run_e2e.sh --ci
  step "Windows step: $((SECONDS - windows_start)) s"
fi
