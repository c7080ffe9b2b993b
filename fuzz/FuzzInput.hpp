// What every fuzz target shares: the input as text, and the check that stops the run when a
// property does not hold (a plain abort, which libFuzzer reports as a crash with its input).
#ifndef FUZZ_FUZZINPUT_HPP
#define FUZZ_FUZZINPUT_HPP

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline std::string Bytes (const std::uint8_t* data, std::size_t size)
{
    return std::string (reinterpret_cast<const char*> (data), size);
}

inline void Require (bool holds, const char* what)
{
    if (!holds) {
        std::fprintf (stderr, "fuzz property broken: %s\n", what);
        std::abort ();
    }
}

}  // namespace fuzz

#endif
