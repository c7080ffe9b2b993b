/*
 * Starts a new project model with its north set to π/2.
 */
#include "ProjectModel.hpp"

#include <cmath>

namespace Host {

ProjectModel::ProjectModel ()
{
    geoLocation.placeInfo.north = M_PI / 2.0;
}

}  // namespace Host
