// The attributes and library parts area of the stand-in host's model: layers and materials
// (numbered from 1 within their type), the loaded library parts with their sections as bytes, the
// embedded library's folder and the part being written.
#ifndef HOST_ATTRIBUTESMODEL_HPP
#define HOST_ATTRIBUTESMODEL_HPP

#include <string>
#include <vector>

#include "APIdefs_LibParts.h"

namespace Host {

struct LayerAttribute {
    std::string name;
    bool hidden = false;
};

struct MaterialAttribute {
    std::string name;
    API_MaterialType values;  // head left empty: the name and index live here
};

struct LibPartSection {
    GSType type = 0;
    short subIdent = 0;
    std::string bytes;
};

struct StoredLibPart {
    API_LibTypeID type = APILib_ObjectID;
    std::string name;  // the document name, UTF-8
    std::string parentUnID;
    std::string folder;  // where it was saved; empty: no location was given
    bool placeable = false;
    bool isTemplate = false;
    std::vector<LibPartSection> sections;  // in the order written
};

// A parameter section as the host makes it (ACAPI_LibraryPart_GetSect_ParamDef): A and B, the
// details and the additional parameters, as bytes.
struct ParameterSection {
    double a = 0.0;
    double b = 0.0;
    API_LibPartDetails details;
    std::vector<API_AddParType> parameters;
};
std::string EncodeParameterSection (const ParameterSection& section);
// False when the bytes are no parameter section.
bool DecodeParameterSection (const std::string& bytes, ParameterSection* section);

struct AttributesModel {
    std::vector<LayerAttribute> layers;        // index = position + 1
    std::vector<MaterialAttribute> materials;  // index = position + 1
    std::vector<StoredLibPart> libParts;       // index = position + 1
    std::string embeddedLibrary;               // the embedded library's folder; empty: none

    bool overwriteLibParts = false;
    bool writingPart = false;  // between ACAPI_LibraryPart_Create and Save
    StoredLibPart partInTheMaking;
    bool sectionOpen = false;
    LibPartSection openSection;

    AttributesModel ();
};

}  // namespace Host

#endif
