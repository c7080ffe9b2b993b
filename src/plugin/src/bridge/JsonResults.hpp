// Result kinds that carry records: compact JSON text made by the record's converter.
#ifndef VELMORA_BRIDGE_JSONRESULTS_HPP
#define VELMORA_BRIDGE_JSONRESULTS_HPP

#include "Optional.hpp"
#include "bridge/CallbackAdapters.hpp"
#include "json/Converter.hpp"

namespace velmora {
namespace bridge {

// A record or array of records, absent values left out.
template <typename T>
GS::Ref<JS::Base> JsonResult (const T& record)
{
    return TextResult (Velmora::Json::Converter<T>::ToString (record, true));
}
template <typename T>
GS::Ref<JS::Base> JsonResult (const GS::Array<T>& records)
{
    return TextResult (Velmora::Json::Converter<T>::ToString (records, true));
}
// An optional record: its JSON text, or "" when absent.
template <typename T>
GS::Ref<JS::Base> JsonOrEmptyResult (const GS::Optional<T>& record)
{
    return record.HasValue () ? JsonResult (record.Get ()) : TextResult ("");
}
// An optional record whose absence the page must tell apart: its JSON text, or no value.
template <typename T>
GS::Ref<JS::Base> JsonOrNoValueResult (const GS::Optional<T>& record, bool skipNulls = true)
{
    return record.HasValue () ? TextResult (Velmora::Json::Converter<T>::ToString (record.Get (), skipNulls))
                              : NoValue ();
}

}  // namespace bridge
}  // namespace velmora

#endif
