// What RapidJSON's reader asks of an input stream besides reading: its in-situ parsing writes
// through these. A stream that stands between the text and the reader (showing some of it
// otherwise) is only read, and has them fail.
#ifndef HOST_READONLYJSONSTREAM_HPP
#define HOST_READONLYJSONSTREAM_HPP

#include <cstddef>

#include <rapidjson/rapidjson.h>

namespace Host {

struct ReadOnlyJsonStream {
    using Ch = char;

    Ch* PutBegin ()
    {
        RAPIDJSON_ASSERT (false);
        return nullptr;
    }
    void Put (Ch) { RAPIDJSON_ASSERT (false); }
    void Flush () { RAPIDJSON_ASSERT (false); }
    std::size_t PutEnd (Ch*)
    {
        RAPIDJSON_ASSERT (false);
        return 0;
    }
};

}  // namespace Host

#endif
