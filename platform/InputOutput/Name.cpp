/*
 * Decides whether a text can be one step of a path.
 */
#include "Name.hpp"

namespace IO {

bool Name::IsValid () const
{
    if (text.IsEmpty () || text == "." || text == "..")
        return false;
    // Checks UTF-16 code units, so '/' and NUL are found wherever they sit in the text.
    for (const char16_t unit : text.ToUtf16 ()) {
        if (unit == u'/' || unit == u'\0')
            return false;
    }
    return true;
}

}  // namespace IO
