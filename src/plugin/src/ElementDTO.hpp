// The short description of one host element that the selection commands hand to other add-ons:
// its GUID, type number and type name, all as text, written as one JSON object.
#ifndef CORVANTA_ELEMENTDTO_HPP
#define CORVANTA_ELEMENTDTO_HPP

#include <string>

#include <rapidjson/document.h>

#include "ACAPinc.h"

class ElementDTO {
public:
    // Reads the element; all three fields stay empty when the host cannot give it.
    explicit ElementDTO (API_Guid guid);

    // The name of a host element type number; "unknown" for a number the host does not have.
    static std::string TypeIdToString (int typeId);

    // A new object of "id", "typeId" and "type", its texts copied into the document's allocator;
    // the caller puts it into the document.
    rapidjson::Value ToJson (rapidjson::Document* document) const;
    // Makes the document's root that object, dropping what it held.
    void AddToJson (rapidjson::Document* document) const;

    std::string id;
    std::string type;
    std::string typeId;

private:
    void AddMembers (rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
};

#endif
