#pragma once

#include "bench/gdi/document_page.h"

#include <benchmark/benchmark.h>

// main() of the gdi benchmark programs: --pages=DIR as in benchPage, then Google Benchmark's
// own arguments.
#define TAVO_GDI_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv) {                                                              \
        tavo::gdi::bench::takePagesArgument(argc, argv);                                           \
        benchmark::Initialize(&argc, argv);                                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                    \
            return 1;                                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
