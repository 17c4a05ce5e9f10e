#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and UBSan) in build/fuzz and runs
# each for a bounded time, starting from the committed corpus in tests/fuzz/corpus/<target>, with
# the documents' tokens of tests/fuzz/documents.dict.
# New inputs the fuzzer keeps land in build/fuzz/corpus; a crash or broken invariant stops the
# run and leaves its input in build/fuzz/crashes: copy it into tests/fuzz/corpus/<target> with the
# fix, so it stays a regression case.
#
# Usage: tools/run-fuzzers.sh [seconds per target, default 15]   explores for that long
#        tools/run-fuzzers.sh --fixed                             the test command's run: a fixed
#            seed and a fixed number of inputs per target (about 15 s each on two cores), so the
#            same tree gives the same run on any machine and a green run stays green
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fixed=0
seconds="${1:-15}"
if [ "${1:-}" = "--fixed" ]; then
    fixed=1
fi
build="$root/build/fuzz"
declare -A fixedRuns=([state]=3000 [preset]=8000 [snapshot]=100000 [screening]=150000)

"$root/tools/ensure-packages.sh" clang-14 libfuzzer-14-dev

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DVELORIN_FUZZ=ON -DVELORIN_BUILD_TESTS=OFF -DVELORIN_BUILD_BENCH=OFF -DVELORIN_BUILD_PLUGIN_FORMATS=OFF > /dev/null

targets=(state preset snapshot screening)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/velorin_fuzz_}"

mkdir -p "$build/crashes"
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    if [ "$fixed" -eq 1 ]; then
        limit=(-seed=1 -runs="${fixedRuns[$target]}")
        echo "Fuzzing $target for ${fixedRuns[$target]} inputs (seed 1)"
    else
        limit=(-max_total_time="$seconds")
        echo "Fuzzing $target for ${seconds} s"
    fi
    # Leaks are the test suite's business (LeakSanitizer at exit); here JUCE's lazily created
    # singletons would read as leaks of single inputs.
    log="$build/$target.log"
    status=0
    "$build/tests/fuzz/velorin_fuzz_$target" "${limit[@]}" -dict="$root/tests/fuzz/documents.dict" -timeout=10 -rss_limit_mb=3072 \
        -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
        "$corpus" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1 || status=$?
    grep -E "^(INFO: seed corpus|#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log" >&2
        echo "The $target fuzzer failed (exit $status); its input is in $build/crashes" >&2
        exit 1
    fi
done
