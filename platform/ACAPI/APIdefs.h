// Records of the host's programming interface (the part this add-on uses).
#ifndef API_DEFS_H
#define API_DEFS_H

#include <cstring>
#include <functional>

#include "Definitions.hpp"

// The programming interface's 16-byte GUID, laid out as the host's GS::Guid bytes.
struct API_Guid {
    GS::UInt32 time_low = 0;
    GS::UInt16 time_mid = 0;
    GS::UInt16 time_hi_and_version = 0;
    GS::UInt8 clock_seq_hi_and_reserved = 0;
    GS::UInt8 clock_seq_low = 0;
    GS::UInt8 node[6] = {0, 0, 0, 0, 0, 0};
};
static_assert (sizeof (API_Guid) == 16, "API_Guid is 16 bytes");

inline bool operator== (const API_Guid& a, const API_Guid& b)
{
    return std::memcmp (&a, &b, sizeof (API_Guid)) == 0;
}
inline bool operator!= (const API_Guid& a, const API_Guid& b)
{
    return !(a == b);
}
inline bool operator<(const API_Guid& a, const API_Guid& b)
{
    return std::memcmp (&a, &b, sizeof (API_Guid)) < 0;
}

constexpr API_Guid APINULLGuid {};

template <>
struct std::hash<API_Guid> {
    std::size_t operator() (const API_Guid& g) const noexcept
    {
        std::size_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*> (&g);
        for (std::size_t i = 0; i < sizeof (API_Guid); ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    }
};

// Information about the running host application.
struct API_MiscAppInfo {
    char caption[256] = {};  // the application's caption, e.g. "Archicad 27"
    GS::Int32 mainVersion = 0;
    GS::Int32 releaseVersion = 0;
    GS::Int32 buildNum = 0;
    GS::Int32 platform = 0;
};

#endif
