#include "lgx_EditImageScript.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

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

// Of the user's own, and nobody else may change it.
bool OwnedAndGuarded (const struct stat& info)
{
    return info.st_uid == geteuid () && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

bool EditImageScript::IsTrusted (const std::string& path)
{
    const std::size_t slash = path.rfind ('/');
    if (path.empty () || path[0] != '/' || slash == std::string::npos)
        return false;
    struct stat script {};
    struct stat folder {};
    const std::string folderPath = slash == 0 ? std::string ("/") : path.substr (0, slash);
    return lstat (path.c_str (), &script) == 0 && S_ISREG (script.st_mode) && OwnedAndGuarded (script) &&
           lstat (folderPath.c_str (), &folder) == 0 && S_ISDIR (folder.st_mode) && OwnedAndGuarded (folder);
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
