/*
 * Keeps a location as one UTF-8 path string that is absolute and has no trailing slash except at
 * the root. The constructor sets that form up, and the name methods add or remove one step while
 * keeping it.
 */
#include "Location.hpp"

#include <filesystem>
#include <system_error>

namespace IO {

Location::Location (const GS::UniString& text)
{
    std::string utf8 = text.ToUtf8 ();
    if (utf8.empty ())
        return;
    // A relative path is made absolute against the current folder. If that fails, the location
    // stays empty. "." and ".." steps are not resolved.
    if (utf8.front () != '/') {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute (utf8, ec);
        if (ec)
            return;
        utf8 = absolute.string ();
    }
    // "/a/b//" becomes "/a/b", while "/" and "///" both end as the root "/".
    while (utf8.size () > 1 && utf8.back () == '/')
        utf8.pop_back ();
    path = utf8;
}

GSErrCode Location::AppendToLocal (const Name& name)
{
    if (!name.IsValid ())
        return ErrParam;
    // The empty location gains "/" first, so its first name starts at the root; the root itself
    // already ends with a slash.
    if (path.empty () || path.back () != '/')
        path.push_back ('/');
    path += name.ToString ().ToUtf8 ();
    return NoError;
}

GSErrCode Location::GetLastLocalName (Name* name) const
{
    if (name == nullptr || path.size () <= 1)
        return ErrParam;
    *name = Name (GS::UniString (path.substr (path.rfind ('/') + 1)));
    return NoError;
}

GSErrCode Location::DeleteLastLocalName ()
{
    if (path.size () <= 1)
        return ErrParam;
    const std::size_t slash = path.rfind ('/');
    // "/a/b" becomes "/a", and "/a" (slash at 0) becomes the root "/".
    path.erase (slash == 0 ? 1 : slash);
    return NoError;
}

GSErrCode Location::ToPath (GS::UniString* result) const
{
    if (result == nullptr || path.empty ())
        return ErrParam;
    *result = GS::UniString (path);
    return NoError;
}

GS::UniString Location::ToDisplayText () const
{
    return GS::UniString (path);
}

}  // namespace IO
