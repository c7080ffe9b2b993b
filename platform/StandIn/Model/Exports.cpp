// The test-facing side of the model's exports area.
#include "StandIn/Model/Exports.hpp"

#include "Host/ModelState.hpp"

namespace StandIn::Model {

using Host::Model;

void SetSaveBehaviour (SaveBehaviour behaviour)
{
    Model ().saveBehaviour = behaviour;
}

std::vector<PictureSave> PictureSaves ()
{
    return Model ().pictureSaves;
}

void SetIfcTranslators (const std::vector<std::string>& names)
{
    Model ().ifcTranslators = names;
}

std::vector<IfcSave> IfcSaves ()
{
    return Model ().ifcSaves;
}

}  // namespace StandIn::Model
