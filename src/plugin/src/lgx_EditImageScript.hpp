// The installed script that opens an image in the user's image editor, and the safe forms of what
// it is handed. The add-on neither makes nor changes the script; it runs it only when nobody but
// the user could have put it there.
#ifndef VELMORA_LOGIC_EDITIMAGESCRIPT_HPP
#define VELMORA_LOGIC_EDITIMAGESCRIPT_HPP

#include <string>

#include "UniString.hpp"

namespace velmora {
namespace logic {

class EditImageScript {
public:
    EditImageScript () = delete;

    // The script's path: the folder named by the add-on's reverse-DNS identifier in the user's
    // settings folder ($XDG_CONFIG_HOME when absolute, else ~/.config), file "runEditImg.sh".
    // Empty when neither is known.
    static std::string Path ();

    // True when path is a regular file (not a link) of the user's own that only the user may
    // change, in a folder of the user's own that only the user may change. Anything else could
    // have been planted by someone else, who would then run commands as the user.
    static bool IsTrusted (const std::string& path);

    // The name the temporary file is formed from: the content type's subtype without its
    // parameters ("image/png" -> "png", "image/svg+xml" -> "svg") with only letters, digits, ".", "_" and "-" kept, so that a
    // hostile header names no folder and no command; "img" when nothing is left.
    static GS::UniString FileNameFromContentType (const GS::UniString& contentType);
};

}  // namespace logic
}  // namespace velmora

#endif
