// Claiming the file names of one order whose layouts all share one name: 500, 1,000 and 2,000
// layouts, so that the time per claim shows whether an order of many alike names stays
// near-linear (Google Benchmark fits the growth: `BM_ClaimIdenticalNames_BigO`).
#include <cstdint>

#include <benchmark/benchmark.h>

#include "modelviews/srv_PublishNames.hpp"

namespace {

using velmora::services::RawExporterns::OrderFileNames;

void BM_ClaimIdenticalNames (benchmark::State& state)
{
    const std::int64_t count = state.range (0);
    for (auto _ : state) {
        OrderFileNames names;
        for (std::int64_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize (names.Claim ("A-101 Ground floor", ".pdf"));
    }
    state.SetComplexityN (count);
    state.SetItemsProcessed (state.iterations () * count);
}
BENCHMARK (BM_ClaimIdenticalNames)->Arg (500)->Arg (1000)->Arg (2000)->Complexity ();

}  // namespace
