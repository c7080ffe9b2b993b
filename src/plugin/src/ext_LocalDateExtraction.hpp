// The user's short date form, shown as the date 23 October 4567.
#ifndef VELMORA_LOCALDATEEXTRACTION_HPP
#define VELMORA_LOCALDATEEXTRACTION_HPP

#include <string>

namespace velmora {

class LocalDateExtraction {
public:
    // The date in the short form of the user's locale (LC_ALL, LC_TIME, LANG), UTF-8: its order,
    // separators and digits per field tell the date pattern (2 and 3 the day, 1 and 0 the month,
    // 4 to 7 the year). The "C" locale's form when the user's cannot be loaded.
    static std::string GetLocalDateForm ();
};

}  // namespace velmora

#endif
