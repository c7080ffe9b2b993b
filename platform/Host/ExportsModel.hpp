// The exports area of the stand-in host's model: what saving pictures does and what was saved;
// the IFC export translators and the IFC saves.
#ifndef HOST_EXPORTSMODEL_HPP
#define HOST_EXPORTSMODEL_HPP

#include <string>
#include <vector>

#include "StandIn/Model/Exports.hpp"

namespace Host {

struct ExportsModel {
    StandIn::Model::SaveBehaviour saveBehaviour = StandIn::Model::SaveBehaviour::Normal;
    std::vector<StandIn::Model::PictureSave> pictureSaves;
    std::vector<std::string> ifcTranslators {"General Export", "Reference View Export"};
    std::vector<StandIn::Model::IfcSave> ifcSaves;
};

}  // namespace Host

#endif
