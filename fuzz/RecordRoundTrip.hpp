// The property every JSON record reader must have: any text reads without a crash (a malformed
// one as the default record or the empty list), and what the record writes reads back to a record
// that writes the same text again.
#ifndef FUZZ_RECORDROUNDTRIP_HPP
#define FUZZ_RECORDROUNDTRIP_HPP

#include <string>

#include <rapidjson/document.h>

#include "FuzzInput.hpp"
#include "json/Json.hpp"

namespace fuzz {

template <typename T>
void RoundTripsAsRecordAndList (const std::uint8_t* data, std::size_t size)
{
    using Velmora::Json::Converter;
    const GS::UniString text (Bytes (data, size));

    for (const bool skipNulls : {true, false}) {
        const GS::UniString once = Converter<T>::ToString (Converter<T>::FromString (text), skipNulls);
        rapidjson::Document written;
        Require (Velmora::Json::Detail::ParseJson (once.ToUtf8 ().c_str (), written) && written.IsObject (),
                 "a record writes a JSON object");
        Require (Converter<T>::ToString (Converter<T>::FromString (once), skipNulls) == once,
                 "a written record reads back to the same record");

        const GS::UniString list = Converter<T>::ToString (Converter<T>::ArrayFromString (text), skipNulls);
        Require (Velmora::Json::Detail::ParseJson (list.ToUtf8 ().c_str (), written) && written.IsArray (),
                 "a list writes a JSON array");
        Require (Converter<T>::ToString (Converter<T>::ArrayFromString (list), skipNulls) == list,
                 "a written list reads back to the same list");
    }
}

}  // namespace fuzz

#endif
