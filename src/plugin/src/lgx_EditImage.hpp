// Editing a viewpoint's snapshot in the user's image editor: the image (an earlier edit of it, or
// the service's) goes into a new temporary file, the edit script opens it and returns when the
// user is done, and a changed file is the new image.
#ifndef VELMORA_LOGIC_EDITIMAGE_HPP
#define VELMORA_LOGIC_EDITIMAGE_HPP

#include "GSRoot.hpp"
#include "Optional.hpp"
#include "UniString.hpp"
#include "ext_Shell.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace logic {

class EditImage {
public:
    EditImage () = delete;

    // Runs one edit of the viewpoint's image and answers the new image with the name its file was
    // formed from; none when the file was not changed, the image cannot be had, the script is
    // missing, untrusted or fails to start, or cancel was used. Nothing is stored: the caller
    // keeps the result (in the application state's edited images) on the main thread. Blocks until
    // the editor ends: run it on a worker thread, never the main thread.
    static GS::Optional<services::AppState::EditedImage> ModifyViewpoint (const GS::UniString& hubId, long projectId,
                                                                          long issueId, long viewpointId,
                                                                          extension::ProcessCancel& cancel);
};

}  // namespace logic
}  // namespace velmora

#endif
