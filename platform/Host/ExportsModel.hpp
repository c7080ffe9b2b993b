// The exports area of the stand-in host's model: what saving pictures does and what was saved.
#ifndef HOST_EXPORTSMODEL_HPP
#define HOST_EXPORTSMODEL_HPP

#include <vector>

#include "StandIn/Model/Exports.hpp"

namespace Host {

struct ExportsModel {
    StandIn::Model::SaveBehaviour saveBehaviour = StandIn::Model::SaveBehaviour::Normal;
    std::vector<StandIn::Model::PictureSave> pictureSaves;
};

}  // namespace Host

#endif
