#!/usr/bin/env bash
# Builds (see build.sh) and runs every test; exits with ctest's status.
# --sanitize runs them in the sanitizer build instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_dir="$root/build"
for arg in "$@"; do
    if [[ "$arg" == --sanitize ]]; then
        build_dir="$root/build-sanitize"
        export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
        # With one Mesa rasterizer thread per core (15 here), LeakSanitizer's end-of-run tracer
        # can crash scanning a thread's storage, under ctest only, and a passing GL test fails.
        # A few threads draw the same pictures; the leak check is of our code, not Mesa's.
        export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
        # GCC 12's sanitizers misread glibc 2.36's table of dynamic TLS blocks (a "DTLS" range
        # starting near address 0), and the tracer faults on it at exit for some layouts of the
        # process (a longer command line is enough). Not following __tls_get_addr leaves those
        # blocks out of the scan: only Mesa's libraries use dynamic TLS here.
        export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    fi
done

"$root/scripts/build.sh" "$@"
exec ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
