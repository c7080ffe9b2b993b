// The host's built-in library parts (the parents of the parts add-ons make) by their built-in id.
#ifndef BL_BUILTINLIBRARYMAINGUIDCONTAINER_HPP
#define BL_BUILTINLIBRARYMAINGUIDCONTAINER_HPP

#include "Guid.hpp"
#include "UniString.hpp"

namespace BL {

using BuiltInLibPartID = int;
constexpr BuiltInLibPartID BuiltInObjectID = 120;  // the general object, parent of placeable objects

// A library part's unique id: its main GUID and its revision GUID; text "{main}-{revision}".
struct UnID {
    GS::Guid mainGuid;
    GS::Guid revGuid;

    GS::UniString ToUniString () const;
};

class BuiltInLibraryMainGuidContainer {
public:
    static const BuiltInLibraryMainGuidContainer& GetInstance ();
    // The built-in part's unique id with a null revision; a null main GUID for an unknown id.
    UnID GetUnIDWithNullRevGuid (BuiltInLibPartID id) const;
};

}  // namespace BL

#endif
