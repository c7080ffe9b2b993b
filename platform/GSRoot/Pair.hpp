// Host pair of two values.
#ifndef GS_PAIR_HPP
#define GS_PAIR_HPP

#include <utility>

namespace GS {

// Holds two public values, value-initialised by the default constructor. Equality needs both
// members equal, and inequality is its negation.
template <typename T1, typename T2>
struct Pair {
    T1 first {};
    T2 second {};

    Pair () = default;
    Pair (const T1& a, const T2& b) : first (a), second (b) {}

    bool operator== (const Pair& other) const { return first == other.first && second == other.second; }
    bool operator!= (const Pair& other) const { return !(*this == other); }
};

}  // namespace GS

#endif
