// The test-facing side of the model's attributes and library parts area.
#include "StandIn/Model/Attributes.hpp"

#include "Host/ModelState.hpp"
#include "Host/ProjectFile.hpp"

namespace StandIn::Model {

using Host::Model;

void SetEmbeddedLibrary (const std::string& folder)
{
    Model ().embeddedLibrary = folder;
}

std::vector<LibPartView> LibraryParts ()
{
    std::vector<LibPartView> parts;
    const auto& model = Model ();
    for (std::size_t i = 0; i < model.libParts.size (); ++i) {
        const Host::StoredLibPart& stored = model.libParts[i];
        LibPartView view;
        // The index is the position plus one, matching the 1-based numbering of the host's library
        // parts.
        view.index = static_cast<GS::Int32> (i + 1);
        view.type = stored.type;
        view.name = stored.name;
        view.parentUnID = stored.parentUnID;
        view.folder = stored.folder;
        view.placeable = stored.placeable;
        view.isTemplate = stored.isTemplate;
        for (const Host::LibPartSection& section : stored.sections) {
            // Section types are shown as four characters, and the bytes are copied unchanged.
            view.sections.push_back (LibPartView::Section {Host::FourCharacters (section.type), section.bytes});
        }
        parts.push_back (view);
    }
    return parts;
}

std::vector<std::string> MaterialNames ()
{
    std::vector<std::string> names;
    for (const Host::MaterialAttribute& material : Model ().materials)
        names.push_back (material.name);
    return names;
}

std::vector<std::string> LayerNames ()
{
    std::vector<std::string> names;
    for (const Host::LayerAttribute& layer : Model ().layers)
        names.push_back (layer.name);
    return names;
}

API_AttributeIndex AddMaterial (const std::string& name, const API_RGBColor& surface)
{
    Host::MaterialAttribute material;
    material.name = name;
    material.values.surfaceRGB = surface;
    Model ().materials.push_back (material);
    // The new material's index is the vector's size after the push: on an empty model the first
    // material gets 1.
    return static_cast<API_AttributeIndex> (Model ().materials.size ());
}

bool GetMaterial (API_AttributeIndex index, API_MaterialType* material)
{
    const auto& materials = Model ().materials;
    // Refuses a null output, an index below 1 and one past the end. With two materials, index 3
    // answers false and index 2 reads element 1.
    if (material == nullptr || index < 1 || static_cast<std::size_t> (index) > materials.size ())
        return false;
    *material = materials[static_cast<std::size_t> (index - 1)].values;
    return true;
}

}  // namespace StandIn::Model
