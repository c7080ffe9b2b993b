// Names of a publication: the file name an exported view or layout gets in the temporary folder,
// and the model name suggested for a project's file.
#ifndef VELMORA_SERVICES_PUBLISHNAMES_HPP
#define VELMORA_SERVICES_PUBLISHNAMES_HPP

#include "UniString.hpp"

namespace velmora::services::RawExporterns {

// The longest base name a file of the temporary folder gets, in UTF-16 units: with ".ifc" or
// ".pdf" it stays within the 255 bytes a file name may have in UTF-8.
constexpr GS::USize MaxFileBaseLength = 80;

// A file base name made from a display name: "/", "\", NUL and other control characters removed,
// cut to MaxFileBaseLength (never inside a surrogate pair); a name that is then empty, "." or ".."
// becomes "export". The display name itself is still what the service is sent.
GS::UniString FileBaseName (const GS::UniString& displayName);

// The model name of a project file's path: the last part of the path (after "/" and "\"), without
// its last extension ("A.B.C" gives "A.B"; a name without a dot, or whose only dot opens it, is
// kept whole), followed by ".ifc". An empty path gives ".ifc".
GS::UniString ModelNameFromPath (const GS::UniString& path);

}  // namespace velmora::services::RawExporterns

#endif
