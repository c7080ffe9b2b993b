// Names of a publication: the file name an exported view or layout gets in the temporary folder,
// and the model name suggested for a project's file.
#ifndef VELMORA_SERVICES_PUBLISHNAMES_HPP
#define VELMORA_SERVICES_PUBLISHNAMES_HPP

#include "Array.hpp"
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
// on, so no file of the order is written over another. Names are compared ignoring case, as the
// host's file systems may.
class OrderFileNames {
public:
    GS::UniString Claim (const GS::UniString& displayName, const char* extension);
    void Clear () { given.Clear (); }

private:
    bool Given (const GS::UniString& fileName) const;

    GS::Array<GS::UniString> given;
};

// The model name of a project file's path: the last part of the path (after "/" and "\"), split
// at its dots (empty parts skipped) and all parts but the last joined without separator ("A.B.C"
// gives "AB"), followed by ".ifc". A name that leaves nothing so (no dot, or only dots before its
// one part, as ".hidden") is kept whole. An empty path gives ".ifc".
GS::UniString ModelNameFromPath (const GS::UniString& path);

}  // namespace velmora::services::RawExporterns

#endif
