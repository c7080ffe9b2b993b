// Host 128-bit identifier; text form "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in upper-case hex.
#ifndef GS_GUID_HPP
#define GS_GUID_HPP

#include <array>
#include <functional>

#include "Definitions.hpp"
#include "UniString.hpp"

namespace GS {

class Guid {
public:
    Guid () = default;  // the null GUID
    // Parses the text form, with or without braces, hex digits of either case. Text that holds no
    // GUID gives the null GUID.
    explicit Guid (const char* text);
    explicit Guid (const UniString& text);

    static Guid Generate ();  // random (version 4) from the system's random source

    UniString ToUniString () const;
    bool IsNull () const;
    void SetNull () { bytes.fill (0); }

    const std::array<UInt8, 16>& GetBytes () const { return bytes; }
    void SetBytes (const std::array<UInt8, 16>& b) { bytes = b; }

    bool operator== (const Guid& other) const { return bytes == other.bytes; }
    bool operator!= (const Guid& other) const { return bytes != other.bytes; }
    bool operator<(const Guid& other) const { return bytes < other.bytes; }

private:
    std::array<UInt8, 16> bytes {};
};

extern const Guid NULLGuid;

}  // namespace GS

#endif
