/*
 * Turns the user's short form of one known date into the pages' day, month and year pattern in two
 * passes over its characters.
 */
#include "bridge/DatePattern.hpp"

namespace velmora {
namespace bridge {

std::string DatePatternFromForm (const std::string& form)
{
    std::string pattern = form;
    for (char& c : pattern) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            c = 'm';
    }
    // A month name of any length becomes "mm".
    for (std::size_t at = pattern.find ("mmm"); at != std::string::npos; at = pattern.find ("mmm"))
        pattern.erase (at, 1);
    // This runs after the shortening, so a digit's "m" never joins a month name's run; with
    // letters already "m", only digits change: "23. mm. 4567" becomes "dd. mm. yyyy".
    for (char& c : pattern) {
        if (c == '0' || c == '1')
            c = 'm';
        else if (c == '2' || c == '3')
            c = 'd';
        else if (c >= '4' && c <= '7')
            c = 'y';
    }
    return pattern;
}

}  // namespace bridge
}  // namespace velmora
