// The installed script that opens an image in the user's image editor, and the safe forms of what
// it is handed. The add-on neither makes nor changes the script; it runs it only when nobody but
// the user (or root) could have put it there, and then runs the very file it checked.
#ifndef VELMORA_LOGIC_EDITIMAGESCRIPT_HPP
#define VELMORA_LOGIC_EDITIMAGESCRIPT_HPP

#include <string>

#include "UniString.hpp"

namespace velmora {
namespace logic {

// An open file descriptor, closed with its last owner.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor (int opened = -1) : fd (opened) {}
    ~OwnedDescriptor ();
    OwnedDescriptor (OwnedDescriptor&& other) noexcept : fd (other.fd) { other.fd = -1; }
    OwnedDescriptor& operator= (OwnedDescriptor&& other) noexcept;
    OwnedDescriptor (const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator= (const OwnedDescriptor&) = delete;

    int Get () const { return fd; }

private:
    int fd;
};

class EditImageScript {
public:
    EditImageScript () = delete;

    // The script's path: the folder named by the add-on's reverse-DNS identifier in the user's
    // settings folder ($XDG_CONFIG_HOME when absolute, else ~/.config), file "runEditImg.sh".
    // Empty when neither is known.
    static std::string Path ();

    // The script at path, opened once without following a link: a close-on-exec descriptor of
    // a regular file of the user's own that only the user may change, whose folder and every
    // folder above it up to the root belong to the user or to root and are writable by neither
    // group nor others (unless sticky, as /tmp, where others cannot rename what is not theirs);
    // none (-1) for anything else, which someone else could have planted (and
    // then run commands as the user). Run the descriptor, never the path: the path may name
    // another file by then.
    static OwnedDescriptor OpenTrusted (const std::string& path);

    // The name the temporary file is formed from: the content type's subtype without its
    // parameters ("image/png" -> "png", "image/svg+xml" -> "svg") with only letters, digits, ".", "_" and "-" kept, so that a
    // hostile header names no folder and no command; "img" when nothing is left.
    static GS::UniString FileNameFromContentType (const GS::UniString& contentType);
};

}  // namespace logic
}  // namespace velmora

#endif
