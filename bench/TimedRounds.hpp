#pragma once

// How the benches that time whole processes from outside run: each repetition is one round the
// bench times itself, and only the aggregates of the rounds are reported, in milliseconds.

#include <benchmark/benchmark.h>

template <int Repetitions> void timedRounds(benchmark::internal::Benchmark* bench) {
    bench->UseManualTime()
        ->Iterations(1)
        ->Repetitions(Repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}
