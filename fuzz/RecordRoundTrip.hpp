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

// What was read, written with and without its empty values, is a JSON object that reads back to
// the same record.
template <typename T>
void WrittenReadsBack (const T& record)
{
    using Velmora::Json::Converter;
    for (const bool skipNulls : {true, false}) {
        const GS::UniString once = Converter<T>::ToString (record, skipNulls);
        rapidjson::Document written;
        Require (Velmora::Json::Detail::ParseJson (once.ToUtf8 ().c_str (), written) && written.IsObject (),
                 "a record writes a JSON object");
        Require (Converter<T>::ToString (Converter<T>::FromString (once), skipNulls) == once,
                 "a written record reads back to the same record");
    }
}

// The same for a list: a JSON array that reads back to the same list.
template <typename T>
void WrittenReadsBack (const GS::Array<T>& list)
{
    using Velmora::Json::Converter;
    for (const bool skipNulls : {true, false}) {
        const GS::UniString once = Converter<T>::ToString (list, skipNulls);
        rapidjson::Document written;
        Require (Velmora::Json::Detail::ParseJson (once.ToUtf8 ().c_str (), written) && written.IsArray (),
                 "a list writes a JSON array");
        Require (Converter<T>::ToString (Converter<T>::ArrayFromString (once), skipNulls) == once,
                 "a written list reads back to the same list");
    }
}

// The input as host text, read as one record and as a list.
template <typename T>
void RoundTripsAsRecordAndList (const std::uint8_t* data, std::size_t size)
{
    using Velmora::Json::Converter;
    const GS::UniString text (Bytes (data, size));
    WrittenReadsBack (Converter<T>::FromString (text));
    WrittenReadsBack (Converter<T>::ArrayFromString (text));
}

}  // namespace fuzz

#endif
