#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a while.
#
#   bash fuzz/run.sh                 # every target, 60 s each
#   QK_FUZZ_SECONDS=1800 bash fuzz/run.sh translator_fuzz
#
# Seeds come from fuzz/seeds/ (request envelopes, start-up files, and the
# ERP statements as a list of "@@ name" sections, one seed each); what a run adds goes to $QK_FUZZ_WORK (default
# build-fuzz/corpus), never into the source tree. A crash stops the run with
# its input saved beside the corpus, and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++-14 >/dev/null && ! command -v clang++ >/dev/null; then
  echo "fuzz: skipped, no clang on this machine (libFuzzer needs clang)"
  exit 0
fi
CXX_BIN=$(command -v clang++-14 || command -v clang++)
CC_BIN=$(command -v clang-14 || command -v clang)
BUILD=${QK_FUZZ_BUILD:-build-fuzz}
WORK=${QK_FUZZ_WORK:-$BUILD/corpus}
SECONDS_EACH=${QK_FUZZ_SECONDS:-60}
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=(service_fuzz service_db_fuzz translator_fuzz startup_file_fuzz)

# Warnings are the gcc builds' business; this build only looks for crashes
# (and compiles in batches, a unity build, at about half the cost).
CC=$CC_BIN CXX=$CXX_BIN cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQK_WERROR=OFF -DQK_SANITIZE=ON -DQK_FUZZ=ON -DQK_BUILD_TESTS=OFF -DQK_BUILD_BENCH=OFF \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$BUILD" --target "${TARGETS[@]}"

# Seeds: the request envelopes and start-up files of fuzz/seeds, and each
# statement of the statement list in a file of its own.
mkdir -p "$WORK/translator_fuzz"
awk -v dir="$WORK/translator_fuzz" '
  /^@@/ { if (file) close(file); file = sprintf("%s/seed_%03d.sql", dir, ++n); next }
  file { print > file }' fuzz/seeds/translator_statements.sql
for t in service startup_file; do
  mkdir -p "$WORK/${t}_fuzz"
  cp fuzz/seeds/$t/* "$WORK/${t}_fuzz/"
done
mkdir -p "$WORK/service_db_fuzz"
cp fuzz/seeds/service/* "$WORK/service_db_fuzz/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# Each target is one process on one core: as many run at once as there are
# cores, so the whole run takes SECONDS_EACH per batch, not per target.
fuzz_one() {
  local t=$1
  mkdir -p "$WORK/$t.crashes"
  "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -max_len=16384 \
    -timeout=30 -rss_limit_mb=4096 -artifact_prefix="$WORK/$t.crashes/" "$WORK/$t" 2>"$WORK/$t.log"
}
JOBS=$(nproc)
failed=0
for ((i = 0; i < ${#TARGETS[@]}; i += JOBS)); do
  batch=("${TARGETS[@]:i:JOBS}")
  echo "== fuzz ${batch[*]} for ${SECONDS_EACH} s"
  pids=()
  for t in "${batch[@]}"; do fuzz_one "$t" & pids+=($!); done
  for k in "${!batch[@]}"; do
    t=${batch[$k]}
    if wait "${pids[$k]}"; then
      echo "-- $t"
      grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: " "$WORK/$t.log" | tail -3
    else
      tail -60 "$WORK/$t.log"
      echo "fuzz: $t found a failure (input in $WORK/$t.crashes/)"
      failed=1
    fi
  done
done
exit "$failed"
