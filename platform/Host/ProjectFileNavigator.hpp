// The project file's navigator: a list of maps, each with its set's root and its items in one flat
// list, every item naming its parent (an item listed before it, or the root when it names none).
// So the file's nesting stays the same however deep the folders go.
#ifndef HOST_PROJECTFILENAVIGATOR_HPP
#define HOST_PROJECTFILENAVIGATOR_HPP

#include <cstddef>

#include <rapidjson/document.h>

#include "ModelState.hpp"

namespace Host {

void ReadNavigator (const rapidjson::Value& list, std::size_t maxItems, ModelState* model);

}  // namespace Host

#endif
