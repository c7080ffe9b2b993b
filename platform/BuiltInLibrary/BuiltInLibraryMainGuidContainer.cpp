/*
 * Builds a library part's unique-id text as its main and revision GUIDs, each in braces, joined by
 * a hyphen, and gives the built-in object's main GUID with the revision left null.
 */
#include "BuiltInLibraryMainGuidContainer.hpp"

namespace BL {

GS::UniString UnID::ToUniString () const
{
    GS::UniString text ("{");
    text.Append (mainGuid.ToUniString ());
    text.Append ("}-{");
    text.Append (revGuid.ToUniString ());
    text.Append ("}");
    return text;
}

const BuiltInLibraryMainGuidContainer& BuiltInLibraryMainGuidContainer::GetInstance ()
{
    // A function-local static, made on the first call; every caller gets this one instance.
    static const BuiltInLibraryMainGuidContainer container;
    return container;
}

UnID BuiltInLibraryMainGuidContainer::GetUnIDWithNullRevGuid (BuiltInLibPartID id) const
{
    UnID unId;
    // Any other id leaves the main GUID as default-constructed.
    if (id == BuiltInObjectID)
        unId.mainGuid = GS::Guid ("F938E33A-329D-4A36-BE3E-85E126820996");
    return unId;
}

}  // namespace BL
