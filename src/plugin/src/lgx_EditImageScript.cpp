#include "lgx_EditImageScript.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora {
namespace logic {

namespace {

constexpr const char* kScriptFolder = "com.corvanta.connector";  // the add-on's reverse-DNS identifier
constexpr const char* kScriptName = "runEditImg.sh";
constexpr const char* kFallbackName = "img";

std::string AbsoluteVariable (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr && value[0] == '/' ? std::string (value) : std::string ();
}

constexpr int kMostFolders = 4096;  // deeper than any real path; ends a walk that would not end

// Of the user's own (or, where allowed, root's), and nobody else may change it.
bool OwnedAndGuarded (const struct stat& info, bool rootMayOwn)
{
    const bool owner = info.st_uid == geteuid () || (rootMayOwn && info.st_uid == 0);
    return owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder of the user's own or root's that nobody else may change; or one that others may add to
// but whose sticky bit keeps them from renaming or removing what is not theirs (as the system's
// temporary folder), so the path through it to the checked folder below stays the user's.
bool FolderGuarded (const struct stat& info)
{
    const bool sticky = (info.st_mode & S_ISVTX) != 0;
    return OwnedAndGuarded (info, true) || (sticky && (info.st_uid == geteuid () || info.st_uid == 0));
}

// The folder open at start and each folder above it, reached through "..", so that the folders
// checked are the ones the file really lies in, whatever links the path went through.
bool FoldersUpToRootGuarded (int start)
{
    OwnedDescriptor current (fcntl (start, F_DUPFD_CLOEXEC, 0));
    for (int depth = 0; current.Get () >= 0 && depth < kMostFolders; ++depth) {
        struct stat folder {};
        if (fstat (current.Get (), &folder) != 0 || !S_ISDIR (folder.st_mode) || !FolderGuarded (folder))
            return false;
        OwnedDescriptor parent (openat (current.Get (), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above {};
        if (parent.Get () < 0 || fstat (parent.Get (), &above) != 0)
            return false;
        if (above.st_dev == folder.st_dev && above.st_ino == folder.st_ino)
            return true;  // the root is its own parent
        current = std::move (parent);
    }
    return false;
}

// Of the media type before its parameters (";"), the part after the last "/" and, of that, the
// part before the first "+"; empty parts skipped.
std::string Subtype (const std::string& header)
{
    const std::string contentType = header.substr (0, header.find (';'));
    std::string last;
    std::size_t start = 0;
    while (start <= contentType.size ()) {
        const std::size_t end = std::min (contentType.find ('/', start), contentType.size ());
        if (end > start)
            last = contentType.substr (start, end - start);
        start = end + 1;
    }
    std::size_t plus = 0;
    while (plus < last.size () && last[plus] == '+')
        ++plus;
    const std::size_t suffix = last.find ('+', plus);
    return last.substr (plus, suffix == std::string::npos ? std::string::npos : suffix - plus);
}

bool IsNameCharacter (char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

std::string EditImageScript::Path ()
{
    std::string settings = AbsoluteVariable ("XDG_CONFIG_HOME");
    if (settings.empty ()) {
        const std::string home = AbsoluteVariable ("HOME");
        if (home.empty ())
            return std::string ();
        settings = home + "/.config";
    }
    return settings + "/" + kScriptFolder + "/" + kScriptName;
}

OwnedDescriptor::~OwnedDescriptor ()
{
    if (fd >= 0)
        close (fd);
}

OwnedDescriptor& OwnedDescriptor::operator= (OwnedDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            close (fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

OwnedDescriptor EditImageScript::OpenTrusted (const std::string& path)
{
    const std::size_t slash = path.rfind ('/');
    if (path.empty () || path[0] != '/' || slash == std::string::npos || slash + 1 == path.size ())
        return OwnedDescriptor ();
    const std::string folderPath = slash == 0 ? std::string ("/") : path.substr (0, slash);
    const OwnedDescriptor folder (open (folderPath.c_str (), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get () < 0)
        return OwnedDescriptor ();
    // Not blocking: a planted pipe is refused below rather than waited on.
    OwnedDescriptor script (
        openat (folder.Get (), path.c_str () + slash + 1, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (script.Get () < 0 || fstat (script.Get (), &info) != 0 || !S_ISREG (info.st_mode) ||
        !OwnedAndGuarded (info, false) || !FoldersUpToRootGuarded (folder.Get ()))
        return OwnedDescriptor ();
    return script;
}

GS::UniString EditImageScript::FileNameFromContentType (const GS::UniString& contentType)
{
    std::string kept;
    for (const char c : Subtype (contentType.ToUtf8 ())) {
        if (IsNameCharacter (c))
            kept.push_back (c);
    }
    // "." and ".." name folders, not files.
    if (kept.find_first_not_of ('.') == std::string::npos)
        kept = kFallbackName;
    return GS::UniString (kept.c_str ());
}

}  // namespace logic
}  // namespace velmora
