#!/usr/bin/env bash
# Set-up, build, run and test in one place, so that a newcomer and CI do exactly the same thing.
#
#   ./dev.sh run [app options]   install what is missing, build the app alone (quietly), start it (headless when
#                                there is no display)
#   ./dev.sh test                install what is missing, check the formatting, build with warnings as errors, run
#                                every test (normal and sanitizer builds, and the browser build in headless Chromium)
#   ./dev.sh web [PORT]          install what is missing, build the browser build, serve it on 127.0.0.1 (8600)
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

install_packages() {
    mapfile -t wanted < <(grep -v '^\s*\(#\|$\)' deps/debian-packages.txt | sort -u)
    local missing=()
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:"
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends "${missing[@]}" ||
        { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; }
}

# Every C++ file as the repository's .clang-format lays it out; the files that are not are named.
check_format() {
    local files
    mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print)
    if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/tavit-format.$$; then
        grep -o '^[^:]*:[0-9]*' /tmp/tavit-format.$$ | sort -u -t: -k1,1 | sed 's/^/  not formatted: /'
        rm -f /tmp/tavit-format.$$
        echo "Format the files above with: clang-format -i FILE..." >&2
        exit 1
    fi
    rm -f /tmp/tavit-format.$$
}

build() { # build DIR [cmake options]
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

# The browser build into build-web/ (Emscripten's CMake wrapper), with the pack of the normal build in build/.
build_web() { # build_web [cmake options]
    cmake -S . -B build >/dev/null
    cmake --build build -j "$jobs" --target asset_pack
    # Debian's emcc finds its JavaScript modules only through NODE_PATH when node is not Debian's own.
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTAVIT_ASSETS="$PWD/build/assets" "$@" >/dev/null
    cmake --build build-web -j "$jobs"
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
run)
    install_packages
    # Only what the run needs (the program, its asset pack and the web page helper), with the compiler's lines in
    # a log that is shown only when the build fails.
    echo "Building the app (the compiler's lines go to build/run-build.log)..."
    mkdir -p build
    if ! { cmake -S . -B build && cmake --build build -j "$jobs" --target tavitvelora; } >build/run-build.log 2>&1; then
        tail -n 40 build/run-build.log
        echo "The build failed; the whole log is in build/run-build.log" >&2
        exit 1
    fi
    exec build/desktop/tavitvelora "$@"
    ;;
test)
    install_packages
    check_format
    build build -DTAVIT_WERROR=ON
    ctest --test-dir build --output-on-failure -j "$jobs"
    # The browser build, and the app in headless Chromium against the desktop program just built.
    build_web -DTAVIT_WERROR=ON
    python3 tests/browser/test_browser.py --site build-web/site --desktop build/desktop/tavitvelora --assets build/assets
    # The sanitizer build makes its own asset pack too, so that the generator and its tests run under it.
    build build-asan -DTAVIT_SANITIZE=ON -DTAVIT_BUILD_BENCH=OFF -DTAVIT_WERROR=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS=suppressions="$PWD/deps/lsan.supp":print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE no-sanitize
    # The host's entry points called from a thread of the host's own, under ThreadSanitizer: only that suite is
    # built this way, and any data race fails it.
    cmake -S . -B build-tsan -DTAVIT_TSAN=ON -DTAVIT_BUILD_BENCH=OFF -DTAVIT_BUILD_ASSETS=OFF -DTAVIT_WERROR=ON >/dev/null
    cmake --build build-tsan -j "$jobs" --target host_thread_tests
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --test-dir build-tsan --output-on-failure --no-tests=error -R '^HostThreads\.'
    ;;
web)
    install_packages
    build_web
    exec python3 tests/browser/serve.py build-web/site "${1:-8600}"
    ;;
*)
    echo "usage: ./dev.sh run [app options] | ./dev.sh test | ./dev.sh web [port]" >&2
    exit 2
    ;;
esac
