// The project area of the stand-in host's model: stories, the geolocation and the project's file.
#ifndef HOST_PROJECTMODEL_HPP
#define HOST_PROJECTMODEL_HPP

#include <string>
#include <vector>

#include "APIModelDefs.h"

namespace Host {

struct ProjectModel {
    std::vector<API_StoryType> stories;
    short currentStory = 0;

    API_GeoLocation geoLocation;
    std::string projectPath;
    std::string teamProjectPath;
    bool projectOpen = false;  // opened from a project file and not closed since

    ProjectModel ();
};

}  // namespace Host

#endif
