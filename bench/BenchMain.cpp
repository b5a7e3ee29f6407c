#include <benchmark/benchmark.h>

#include "bench/SessionEnd.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::endSessions();
    benchmark::Shutdown();
    return 0;
}
