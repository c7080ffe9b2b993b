// The compact JSON writer records write themselves through, straight into UTF-8 text.
#ifndef VELMORA_JSON_JSONWRITER_HPP
#define VELMORA_JSON_JSONWRITER_HPP

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Velmora {
namespace Json {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

}  // namespace Json
}  // namespace Velmora

#endif
