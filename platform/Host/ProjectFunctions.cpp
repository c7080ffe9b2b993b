// The host side of the project functions (Functions/Project.def).
#include <cstring>

#include "FileSystem.hpp"
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

using Host::Model;

namespace Host {

GSErrCode ACAPI_ProjectSetting_GetStorySettings (API_StoryInfo* stories, GS::UInt32)
{
    // Every function here calls EnterCall first and returns its error unchanged before it looks at
    // its arguments.
    if (const GSErrCode err = EnterCall ("ACAPI_ProjectSetting_GetStorySettings"); err != NoError)
        return err;
    if (stories == nullptr)
        return APIERR_BADPARS;
    const auto& model = Model ();
    *stories = API_StoryInfo {};
    if (model.stories.empty ())
        return APIERR_GENERAL;
    // firstStory and lastStory are the indexes of the first and last entries of the list, in the
    // order the model keeps them.
    stories->firstStory = model.stories.front ().index;
    stories->lastStory = model.stories.back ().index;
    stories->actStory = model.currentStory;
    const GSSize size = static_cast<GSSize> (model.stories.size () * sizeof (API_StoryType));
    // A fresh handle holding a copy of every story; it is not freed here, so the caller owns it.
    // The count parameter is not used.
    stories->data = reinterpret_cast<API_StoryType**> (BMAllocateHandle (size, 2, 0));
    if (stories->data == nullptr)
        return ErrMemoryFull;
    std::memcpy (*stories->data, model.stories.data (), static_cast<std::size_t> (size));
    return NoError;
}

GSErrCode ACAPI_ProjectOperation_Project (API_ProjectInfo* project)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProjectOperation_Project"); err != NoError)
        return err;
    if (project == nullptr)
        return APIERR_BADPARS;
    const auto& model = Model ();
    // Locations already in project are deleted before new ones are made, so each must come in as
    // null or made with new. The project counts as untitled only when neither path is set.
    delete project->location;
    delete project->location_team;
    project->location = nullptr;
    project->location_team = nullptr;
    project->untitled = model.projectPath.empty () && model.teamProjectPath.empty ();
    if (!model.projectPath.empty ())
        project->location = new IO::Location (GS::UniString (model.projectPath));
    if (!model.teamProjectPath.empty ())
        project->location_team = new IO::Location (GS::UniString (model.teamProjectPath));
    return NoError;
}

GSErrCode ACAPI_GeoLocation_GetGeoLocation (API_GeoLocation* geoLocation)
{
    if (const GSErrCode err = EnterCall ("ACAPI_GeoLocation_GetGeoLocation"); err != NoError)
        return err;
    if (geoLocation == nullptr)
        return APIERR_BADPARS;
    *geoLocation = Model ().geoLocation;
    return NoError;
}

GSErrCode ACAPI_ProjectSettings_GetSpecFolder (API_SpecFolderID* folder, IO::Location* location)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProjectSettings_GetSpecFolder", "", CallThread::Any); err != NoError)
        return err;
    // Only the temporary folder in the library is served; any other folder is refused as a bad
    // parameter.
    if (folder == nullptr || location == nullptr || *folder != API_TemporaryFolderInLibrary)
        return APIERR_BADPARS;
    // A folder of its own when a test chose one, else the user's private temporary folder.
    if (IO::FileSystem::GetSpecialLocation (*folder, location) == NoError)
        return NoError;
    return IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserTemporaryFolder, location);
}

}  // namespace Host
