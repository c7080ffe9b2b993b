// The test-facing side of project files: opening and closing fire the host's project events.
#include "ModelState.hpp"
#include "ProjectFile.hpp"
#include "Notifications.hpp"

namespace StandIn::Model {

bool OpenProject (const std::string& path, std::string* error)
{
    Host::ModelState loaded;
    if (!Host::ReadProjectFile (path, &loaded, error))
        return false;
    CloseProject ();
    // Failures a test injected are the test's, not the project's: they survive the open.
    loaded.failures = std::move (Host::Model ().failures);
    loaded.projectOpen = true;
    Host::Model () = std::move (loaded);
    Host::NotifyProjectEvent (APINotify_Open);
    return true;
}

bool CloseProject ()
{
    if (!Host::Model ().projectOpen)
        return false;
    // The add-on sees the project still open while it handles the close.
    Host::NotifyProjectEvent (APINotify_Close);
    auto failures = std::move (Host::Model ().failures);
    Host::Model () = Host::ModelState ();
    Host::Model ().failures = std::move (failures);
    return true;
}

bool ProjectOpen ()
{
    return Host::Model ().projectOpen;
}

}  // namespace StandIn::Model
