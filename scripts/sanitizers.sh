#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan) and with ThreadSanitizer
# (build-tsan), and runs the whole test suite in each. Too slow for every CI run: run it before a release and
# after changes to threads, parsing or memory handling. JOBS sets the build's parallelism (default 2).
set -u
cd "$(dirname "$0")/.."
raiz=$(pwd)
lancador=""
command -v ccache >/dev/null 2>&1 && lancador="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

# Every finding ends the program with an error, so the test that met it fails.
export ASAN_OPTIONS="suppressions=$raiz/tests/sanitizers/asan.supp:detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$raiz/tests/sanitizers/lsan.supp:print_suppressions=0"
# die_after_fork=0: tests start helper programs (QProcess) from a process that already runs threads, which
# ThreadSanitizer otherwise refuses; the child only executes another program.
export TSAN_OPTIONS="suppressions=$raiz/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1:print_suppressions=0:die_after_fork=0"
export QT_QPA_PLATFORM=offscreen

# verificar <build folder> <sanitizer list>
verificar() {
    echo "== $1: -fsanitize=$2"
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORA_SANITIZE="$2" $lancador &&
        cmake --build "$1" -j "${JOBS:-2}" &&
        (cd "$1" && ctest --output-on-failure --timeout 900)
}

falhas=""
# float-cast-overflow is not part of GCC's "undefined" group: a JSON number too large for an integer is one.
verificar build-asan address,undefined,float-cast-overflow || falhas="$falhas build-asan"
verificar build-tsan thread || falhas="$falhas build-tsan"
if [ -n "$falhas" ]; then
    echo "Sanitizer findings or failures in:$falhas"
    exit 1
fi
echo "Both sanitizer builds passed every test."
