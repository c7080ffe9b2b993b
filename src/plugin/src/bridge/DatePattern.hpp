// The pages' date pattern (letters d, m and y) from the user's short form of one known date.
#ifndef VELMORA_BRIDGE_DATEPATTERN_HPP
#define VELMORA_BRIDGE_DATEPATTERN_HPP

#include <string>

namespace velmora {
namespace bridge {

// form: the user's short form of 23 October 4567, UTF-8. Letters (a month name) become one "mm",
// the digits of 10 "m", of 23 "d" and of 4567 "y"; everything else stays: "23. Okt. 4567" gives
// "dd. mm. yyyy", "10/23/67" gives "mm/dd/yy".
std::string DatePatternFromForm (const std::string& form);

}  // namespace bridge
}  // namespace velmora

#endif
