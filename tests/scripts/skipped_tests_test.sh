#!/usr/bin/env bash
# scripts/skipped-tests on the JUnit file of a small ctest project whose tests skip in each of
# the ways this tree's tests do, beside ones that pass, fail or are disabled.
#   skipped_tests_test.sh SKIPPED-TESTS
set -u
parser=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
expect() { # what, expected output, command...
    local what=$1 expected=$2 actual
    shift 2
    actual=$("$@" 2>&1)
    if [ "$actual" = "$expected" ]; then
        echo "ok - $what"
    else
        printf 'FAILED - %s\n--- expected\n%s\n--- got\n%s\n' "$what" "$expected" "$actual"
        failed=1
    fi
}

cat >"$scratch/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
add_test(NAME script.no_namespaces
         COMMAND sh -c "echo building; echo 'skipped: no mount namespaces here'; exit 77")
add_test(NAME Gtest.NeedsRoot COMMAND sh -c "
    echo '[ RUN      ] Gtest.NeedsRoot'; echo 'x_test.cpp:107: Skipped'
    echo 'mounting a small tmpfs needs root'; echo '[  SKIPPED ] Gtest.NeedsRoot (0 ms)'")
add_test(NAME quiet.skip COMMAND sh -c "echo 'no X server'; exit 77")
add_test(NAME silent.skip COMMAND sh -c "exit 77")
add_test(NAME passes COMMAND sh -c "echo 'skipped: nothing, this one runs'")
add_test(NAME fails COMMAND sh -c "exit 1")
add_test(NAME switched.off COMMAND true)
set_tests_properties(script.no_namespaces quiet.skip silent.skip PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(Gtest.NeedsRoot PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
set_tests_properties(switched.off PROPERTIES DISABLED TRUE)
CMAKE
cmake -S "$scratch" -B "$scratch/build" >/dev/null || exit 1
ctest --test-dir "$scratch/build" --output-junit "$scratch/results.xml" >/dev/null 2>&1
expect "every skipped or disabled test is listed with what it said" "normal: 5 skipped
  Gtest.NeedsRoot: mounting a small tmpfs needs root
  quiet.skip: no X server
  script.no_namespaces: no mount namespaces here
  silent.skip: SKIP_RETURN_CODE=77
  switched.off: Disabled" "$parser" normal "$scratch/results.xml"

ctest --test-dir "$scratch/build" -R '^pass' --output-junit "$scratch/passed.xml" >/dev/null 2>&1
expect "a run without skips says so" "asan: no test skipped" "$parser" asan "$scratch/passed.xml"

"$parser" asan "$scratch/missing.xml" >/dev/null 2>&1
expect "missing results are a failure" 1 echo $?
exit $failed
