// Names of a publication: the file name an exported view or layout gets in the temporary folder,
// and the model name suggested for a project's file.
#ifndef VELMORA_SERVICES_PUBLISHNAMES_HPP
#define VELMORA_SERVICES_PUBLISHNAMES_HPP

#include <cstddef>
#include <map>
#include <set>
#include <utility>

#include "UniString.hpp"

namespace velmora::services::RawExporterns {

// The longest base name a file of the temporary folder gets, in UTF-16 units: with ".ifc" or
// ".pdf" and a distinguishing suffix it stays within the 255 bytes a file name may have in UTF-8.
constexpr GS::USize MaxFileBaseLength = 80;

// A file base name made from a display name: "/", "\", NUL and other control characters removed,
// cut to MaxFileBaseLength (never inside a surrogate pair); a name that is then empty, "." or ".."
// becomes "export". The display name itself is still what the service is sent.
GS::UniString FileBaseName (const GS::UniString& displayName);

// The file names of one order, each given out once. Different display names can clean up to the
// same base name ("Level 1/A" and "Level 1A", or names alike in their first MaxFileBaseLength
// units); the second file of a name gets " (2)" before its extension, the third " (3)", and so
// on, so no file of the order is written over another: each file gets the lowest free number.
// Names are compared ignoring case, as the host's file systems may.
//
// A claim costs a few look-ups of a sorted set, not a walk over every name given: each base name
// remembers the lowest number not yet known to be taken (names are only ever added, so every
// lower one stays taken), and an order of many layouts of one name stays near-linear.
class OrderFileNames {
public:
    GS::UniString Claim (const GS::UniString& displayName, const char* extension);
    void Clear ();

    // The candidate names tried so far: each claim tries its plain name, then numbered ones from
    // where the last claim of that name stopped, so the count stays within three per claim (the
    // plain name, the one given, and each given name passed over at most once).
    std::size_t NamesTried () const { return tried; }

private:
    // The order of the host's case-insensitive comparison, so equal names are one key.
    struct IgnoringCase {
        bool operator() (const GS::UniString& a, const GS::UniString& b) const;
        bool operator() (const std::pair<GS::UniString, GS::UniString>& a,
                         const std::pair<GS::UniString, GS::UniString>& b) const;
    };

    std::set<GS::UniString, IgnoringCase> given;
    // Per base name and extension, the next number to try: every lower one is given.
    std::map<std::pair<GS::UniString, GS::UniString>, int, IgnoringCase> nextNumber;
    std::size_t tried = 0;
};

// The model name of a project file's path: the last part of the path (after "/" and "\"), split
// at its dots (empty parts skipped) and all parts but the last joined without separator ("A.B.C"
// gives "AB"), followed by ".ifc". A name that leaves nothing so (no dot, or only dots before its
// one part, as ".hidden") is kept whole. An empty path gives ".ifc".
GS::UniString ModelNameFromPath (const GS::UniString& path);

}  // namespace velmora::services::RawExporterns

#endif
