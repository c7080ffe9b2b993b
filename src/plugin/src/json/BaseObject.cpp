/*
 * Writes a record's members through a writer by first storing them into a scratch JSON object,
 * then streaming that object's members.
 */
#include "BaseObject.hpp"

#include "Converter.hpp"

namespace Velmora {
namespace Json {

void BaseObject::WriteMembers (JsonWriter& writer, bool writeNulls) const
{
    rapidjson::Document document;
    // A property's store writes nothing into a value that is not an object, so the document
    // becomes an empty object first.
    document.SetObject ();
    StoreWithinJsonObject (&document, &document.GetAllocator (), writeNulls);
    Detail::WriteMembersOf (document, writer);
}

}  // namespace Json
}  // namespace Velmora
