// The test-facing side of the model's project area; opening and closing project files fire the
// host's project events.
#include "StandIn/Model/Project.hpp"

#include <algorithm>
#include <cstdio>

#include "Host/ModelState.hpp"
#include "Host/Notifications.hpp"
#include "Host/ProjectFile.hpp"
#include "Host/ProjectFileWrite.hpp"

namespace StandIn::Model {

using Host::Model;

void AddStory (short index, double level, const char* name)
{
    API_StoryType story;
    story.index = index;
    story.level = level;
    // snprintf cuts the name to fit uName and always ends it with a NUL; a null name is stored as
    // an empty one.
    std::snprintf (story.uName, sizeof story.uName, "%s", name == nullptr ? "" : name);
    auto& stories = Model ().stories;
    // Stories stay sorted by index after each addition, so the order of calls does not matter; a
    // duplicate index is kept beside the earlier story.
    stories.push_back (story);
    std::sort (stories.begin (), stories.end (),
               [] (const API_StoryType& a, const API_StoryType& b) { return a.index < b.index; });
}

void SetCurrentStory (short index)
{
    Model ().currentStory = index;
}

void SetGeoLocation (double north, const Geometry::Coord3D& surveyPoint)
{
    auto& place = Model ().geoLocation.placeInfo;
    place.north = north;
    place.surveyPointX = surveyPoint.x;
    place.surveyPointY = surveyPoint.y;
    place.surveyPointZ = surveyPoint.z;
}

void SetProjectLocation (const std::string& path, bool team)
{
    (team ? Model ().teamProjectPath : Model ().projectPath) = path;
}

bool OpenProject (const std::string& path, std::string* error)
{
    // The file is read into a separate state first, so a read that fails leaves the current model
    // and open project as they were.
    Host::ModelState loaded;
    if (!Host::ReadProjectFile (path, &loaded, error))
        return false;
    // The close event must fire for the old project before its model is replaced by the loaded
    // one.
    CloseProject ();
    loaded.projectOpen = true;
    Host::Model () = std::move (loaded);
    Host::NotifyProjectEvent (APINotify_Open);
    return true;
}

bool SaveProject (const std::string& path, std::string* error)
{
    if (!Host::WriteProjectFile (Host::Model (), path, error))
        return false;
    // The location changes only after the write succeeds.
    Host::Model ().projectPath = path;
    return true;
}

bool CloseProject ()
{
    if (!Host::Model ().projectOpen)
        return false;
    // The add-on sees the project still open while it handles the close.
    Host::NotifyProjectEvent (APINotify_Close);
    // Resetting to a default state also clears projectOpen, so a second close returns false.
    Host::Model () = Host::ModelState ();
    return true;
}

bool ProjectOpen ()
{
    return Host::Model ().projectOpen;
}

}  // namespace StandIn::Model
