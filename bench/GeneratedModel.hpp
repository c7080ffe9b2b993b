// The generated models the model benchmarks measure on.
#ifndef BENCH_GENERATEDMODEL_HPP
#define BENCH_GENERATEDMODEL_HPP

#include <cstdint>

namespace bench {

// A model of n elements spread over the element-type table's types, a third of them hidden in 3D
// and a tenth selected, seen in perspective from a turned survey frame, with two cutting planes.
void BuildModel (std::int64_t n);

}  // namespace bench

#endif
