#!/usr/bin/env bash
# The soak: N seeded monkey events shared out evenly over every screen, in the sanitizer build (AddressSanitizer,
# UndefinedBehaviorSanitizer, leak checking), from a fresh data folder. It prints the monkey's table (events,
# visits and the longest frame of logic per screen; resident memory after the first tenth and at the end) and
# exits non-zero on a crash, a sanitizer report or a leak.
#
#   tools/soak.sh [EVENTS [SEED]]     default 1000000 events, seed 1
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-1000000}
seed=${2:-1}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build-asan -DTAVIT_SANITIZE=ON -DTAVIT_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target tavitvelora >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tavit-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "soak: $events events, seed $seed, sanitizer build, data in $work"
start=$(date +%s)
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/deps/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-asan/desktop/tavitvelora --headless --monkey "$events" --fair --seed "$seed" \
    --data "$work/data" --pictures "$work/pictures" 2>"$work/stderr" || status=$?
echo "soak: exit status $status after $(( $(date +%s) - start )) s"
if grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$work/stderr"; then
    echo "soak: sanitizer reports:"
    grep -E -A20 "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$work/stderr" | head -80
    status=1
fi
exit "$status"
