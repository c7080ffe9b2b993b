#ifndef APPS_STANDIN_HOST_WHOLENUMBER_HPP
#define APPS_STANDIN_HOST_WHOLENUMBER_HPP

#include <optional>
#include <string_view>

namespace standin {

// The number when the whole text is a decimal whole number within [low, high]; no sign but '-',
// no spaces, nothing after the digits.
std::optional<long> ReadWholeNumber (std::string_view text, long low, long high);

}  // namespace standin

#endif
