#pragma once

#include "bench/gdi/document_page.h"

#include <benchmark/benchmark.h>

namespace tavo::gdi::bench {

// Runs the registered benchmarks: --pages=DIR as in benchPage, then Google Benchmark's own
// arguments. Gives the exit code of the program.
inline int runBenchmarks(int& argc, char** argv) {
    takePagesArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tavo::gdi::bench

// main() of the gdi benchmark programs.
#define TAVO_GDI_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv) {                                                              \
        return tavo::gdi::bench::runBenchmarks(argc, argv);                                        \
    }
