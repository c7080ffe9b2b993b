/*
 * Turns the user's short date form into a pattern of d, m and y in three passes. Letters become m,
 * runs of m shrink to mm, and digits are mapped by the field they hold in the sample date.
 */
#include "bridge/WebIncommingLocalDate.hpp"

namespace velmora {
namespace services {

std::string LocalDatePattern (const std::string& dateForm)
{
    std::string pattern = dateForm;
    for (char& c : pattern) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            c = 'm';
        }
    }
    for (bool replaced = true; replaced;) {
        replaced = false;
        for (std::size_t at = pattern.find ("mmm"); at != std::string::npos; at = pattern.find ("mmm", at)) {
            pattern.replace (at, 3, "mm");
            replaced = true;
        }
    }
    // Digits are mapped only after the runs shrink, so the month's "10" stays as two m.
    for (char& c : pattern) {
        if (c == '0' || c == '1') {
            c = 'm';
        } else if (c == '2' || c == '3') {
            c = 'd';
        } else if (c >= '4' && c <= '7') {
            c = 'y';
        }
    }
    return pattern;
}

}  // namespace services
}  // namespace velmora
