#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ into build-fuzz/ (clang 14, ASan + UBSan) and runs them
# all at once for SECONDS each (default 60), each on a copy of its seeds in fuzz/corpus/<target>/
# with the words of fuzz/<target>.dict (new inputs go to build-fuzz/corpus-work/<target>/, never
# into the committed seeds). Prints each target's executions and coverage. Exits 1 when any
# target found a crash, leak, timeout or out-of-memory: the input that did it is left in
# build-fuzz/findings/<target>/ and the report in build-fuzz/logs/<target>.log. Rerun one input
# with `build-fuzz/fuzz/fuzz_<target> FILE`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

seconds="${1:-60}"
if [[ $# -gt 1 || ! "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi

# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
hr_ensure_packages "${HR_PACKAGES[@]}" "${HR_FUZZ_PACKAGES[@]}"

build_dir="$root/build-fuzz"
# Line tables are all a stack trace needs; full debug info only makes objects and links bigger.
cmake -S "$root" -B "$build_dir" -DHR_FUZZ=ON -DHR_WERROR=OFF \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
cmake --build "$build_dir" -j"${HR_FUZZ_JOBS:-$(nproc)}"

# target:longest input. Seeds are a few KB at most; longer inputs only slow each run down.
targets=(
    nrbf_goods:8192
    settings_store:1024
    content_template:8192
    input_file:4096
    command_line:512
    wav_file:8192
    edge_map:1024
)

work_dir="$build_dir/corpus-work"
findings_dir="$build_dir/findings"
logs_dir="$build_dir/logs"
rm -rf "$work_dir" "$findings_dir" "$logs_dir"
mkdir -p "$work_dir" "$findings_dir" "$logs_dir"

# The shared NRBF samples sit beside the clone on CI; they are seeds too when present.
shared_nrbf="$root/../shared/data/nrbf"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

pids=()
for entry in "${targets[@]}"; do
    name="${entry%%:*}"
    max_len="${entry##*:}"
    mkdir -p "$work_dir/$name" "$findings_dir/$name"
    cp -- "$root/fuzz/corpus/$name"/* "$work_dir/$name/"
    if [[ "$name" == nrbf_goods && -d "$shared_nrbf" ]]; then
        find "$shared_nrbf" -maxdepth 1 -type f ! -name '*.txt' -exec cp -- {} "$work_dir/$name/" \;
    fi
    dict=()
    if [[ -f "$root/fuzz/$name.dict" ]]; then
        dict=(-dict="$root/fuzz/$name.dict")
    fi
    "$build_dir/fuzz/fuzz_$name" "$work_dir/$name" "${dict[@]}" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings_dir/$name/" \
        >"$logs_dir/$name.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    name="${targets[$i]%%:*}"
    log="$logs_dir/$name.log"
    rc=0
    wait "${pids[$i]}" || rc=$?
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    coverage="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)"
    corpus="$(find "$work_dir/$name" -type f | wc -l)"
    printf '%-18s execs %-9s (%s/s)  %-22s corpus %s\n' "$name" "${execs:-?}" "${rate:-?}" \
        "${coverage:-cov: ?}" "$corpus"
    found="$(find "$findings_dir/$name" -type f | sort)"
    if ((rc != 0)) || [[ -n "$found" ]]; then
        status=1
        echo "  FOUND (exit $rc): report in $log" >&2
        summary='what\(\):|fuzz check failed|runtime error:|ERROR: [A-Za-z]+Sanitizer|^SUMMARY'
        grep -m 3 -E "$summary" "$log" | sed 's/^/    /' >&2 || true
        for file in $found; do
            echo "  reproduce: $build_dir/fuzz/fuzz_$name $file" >&2
        done
    fi
done
exit "$status"
