#include "ext_LocalDateExtraction.hpp"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

namespace velmora {

namespace {

// The date form of a locale, in UTF-8 whatever the locale's own character set.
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
    // The user's time conventions, with UTF-8 text; the environment decides which locale that is.
    locale_t user = newlocale (LC_TIME_MASK, "", static_cast<locale_t> (0));
    if (user == static_cast<locale_t> (0))
        user = newlocale (LC_TIME_MASK, "C", static_cast<locale_t> (0));
    if (user == static_cast<locale_t> (0))
        return "10/23/67";
    locale_t utf8 = newlocale (LC_CTYPE_MASK, "C.UTF-8", user);
    if (utf8 != static_cast<locale_t> (0))
        user = utf8;
    const std::string form = ShortDateIn (user);
    freelocale (user);
    return form;
}

}  // namespace velmora
