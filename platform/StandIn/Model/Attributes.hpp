// Test-facing access to the attributes and library parts area of the stand-in host's model:
// layers, materials, the loaded library parts with their sections, the embedded library.
#ifndef STANDIN_MODEL_ATTRIBUTES_HPP
#define STANDIN_MODEL_ATTRIBUTES_HPP

#include <string>
#include <vector>

#include "APIdefs_LibParts.h"

namespace StandIn::Model {

// The project's embedded library folder; empty: the project has none (the default).
void SetEmbeddedLibrary (const std::string& folder);

struct LibPartView {
    GS::Int32 index = 0;
    API_LibTypeID type = APILib_SpecID;
    std::string name;
    std::string parentUnID;
    std::string folder;
    bool placeable = false;
    bool isTemplate = false;
    struct Section {
        std::string type;  // four characters, "3DSC"
        std::string bytes;
    };
    std::vector<Section> sections;  // in the order written
};
std::vector<LibPartView> LibraryParts ();

// Materials and layers, numbered from 1: index i is element i - 1.
std::vector<std::string> MaterialNames ();
std::vector<std::string> LayerNames ();
// Adds a material of that name and surface colour; its index.
API_AttributeIndex AddMaterial (const std::string& name, const API_RGBColor& surface);
// The material's values; false for an index that names none.
bool GetMaterial (API_AttributeIndex index, API_MaterialType* material);

}  // namespace StandIn::Model

#endif
