#include "ext_LocalDateExtraction.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <time.h>

#include <optional>

namespace velmora {

namespace {

constexpr const char* NeutralForm = "10/23/67";

// The locale's own bytes in UTF-8; none when they are not valid text of that character set.
std::optional<std::string> ToUtf8 (const std::string& text, const char* codeset)
{
    if (codeset == nullptr || *codeset == '\0' || strcasecmp (codeset, "UTF-8") == 0 ||
        strcasecmp (codeset, "ANSI_X3.4-1968") == 0)
        return text;
    iconv_t converter = iconv_open ("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t> (-1))
        return std::nullopt;
    std::string result (text.size () * 4 + 4, '\0');
    char* in = const_cast<char*> (text.data ());
    std::size_t inLeft = text.size ();
    char* out = result.data ();
    std::size_t outLeft = result.size ();
    const bool converted = iconv (converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t> (-1) &&
                           iconv (converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t> (-1);
    iconv_close (converter);
    if (!converted)
        return std::nullopt;
    result.resize (result.size () - outLeft);
    return result;
}

// The date form of a locale, in the locale's own character set.
std::string ShortDateIn (locale_t timeLocale)
{
    struct tm date {};
    date.tm_mday = 23;
    date.tm_mon = 9;  // October
    date.tm_year = 4567 - 1900;
    date.tm_isdst = -1;
    const char* form = nl_langinfo_l (D_FMT, timeLocale);
    char text[128] = {};
    const std::size_t length = strftime_l (text, sizeof text, form != nullptr ? form : "%m/%d/%y", &date, timeLocale);
    return std::string (text, length);
}

}  // namespace

std::string LocalDateExtraction::GetLocalDateForm ()
{
    // The user's time conventions; the environment decides which locale that is.
    locale_t user = newlocale (LC_TIME_MASK, "", static_cast<locale_t> (0));
    if (user == static_cast<locale_t> (0))
        return NeutralForm;
    // The time texts are in the character set of the locale they come from, which need not be the
    // user's character set (LC_TIME and LC_CTYPE may name different locales): read it from there.
    const std::string timeName = nl_langinfo_l (_NL_LOCALE_NAME (LC_TIME), user);
    locale_t withCodeset = newlocale (LC_CTYPE_MASK, timeName.c_str (), user);
    if (withCodeset == static_cast<locale_t> (0)) {
        freelocale (user);
        return NeutralForm;
    }
    const std::string form = ShortDateIn (withCodeset);
    const std::optional<std::string> utf8 = ToUtf8 (form, nl_langinfo_l (CODESET, withCodeset));
    freelocale (withCodeset);
    return utf8 && !utf8->empty () ? *utf8 : NeutralForm;
}

}  // namespace velmora
