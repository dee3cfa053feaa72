#!/usr/bin/env bash
# The converters and what they are made of compile with clang 14 too, the fuzz toolchain
# (fuzz/run), whose C++20 differs from g++'s here and there: every source the fuzz targets and
# the command-line tools take is checked with warnings as errors.
#   clang_build_test.sh SOURCE-DIR
set -u
cd "$1" || exit 1
if ! command -v clang++ >/dev/null; then
    echo "clang++ is not installed"
    exit 77
fi
status=0
for file in core/*.cpp platform/posix/*.cpp platform/gdi/*.cpp platform/gdi/detail/*.cpp \
    platform/picture/*.cpp platform/profile/*.cpp tools/*.cpp tools/cli/*.cpp \
    tools/bidconvert/*.cpp tools/bidthumbnail/*.cpp; do
    [ -e "$file" ] || continue
    if ! clang++ -std=c++20 -fsyntax-only -Werror -Wall -Wextra -Wpedantic -Wshadow -Wconversion \
        -Wno-sign-conversion -I. $(pkg-config --cflags libtiff-4 zlib) "$file"; then
        echo "FAILED - $file"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "every source compiles with $(clang++ --version | head -1)"
exit $status
