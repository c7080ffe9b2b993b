/*
 * Maps method and header-field identifiers to their wire names, checks field names and values, and
 * keeps a header as an ordered list of name-value pairs. Names compare without regard to case, and
 * a repeated name stays as separate entries until GetHeaderValue joins them. Add checks both parts
 * before storing, so a value with a line break or NUL is never stored through it.
 */
#include "HTTPMessageHeader.hpp"

#include <cctype>
#include <cstring>

#include "GSException.hpp"

namespace HTTP {
namespace MessageHeader {

namespace Method {
const char* GetName (Id method)
{
    static const char* const names[] = {"DELETE", "GET",  "HEAD",  "POST", "PUT",      "CONNECT",   "OPTIONS", "TRACE",
                                        "COPY",   "LOCK", "MKCOL", "MOVE", "PROPFIND", "PROPPATCH", "UNLOCK"};
    const int index = static_cast<int> (method);
    // An identifier whose integer value falls outside the fifteen-entry table, e.g. -1 or 15,
    // yields UNKNOWN instead of reading past the array.
    if (index < 0 || index >= static_cast<int> (sizeof (names) / sizeof (names[0])))
        return "UNKNOWN";
    return names[index];
}
}  // namespace Method

namespace HeaderFieldName {
GS::UniString GetName (Id name)
{
    switch (name) {
    case Accept:
        return "Accept";
    case Authorization:
        return "Authorization";
    case CacheControl:
        return "Cache-Control";
    case Connection:
        return "Connection";
    case ContentLength:
        return "Content-Length";
    case ContentType:
        return "Content-Type";
    case Cookie:
        return "Cookie";
    case Host:
        return "Host";
    case Location:
        return "Location";
    case SetCookie:
        return "Set-Cookie";
    case TransferEncoding:
        return "Transfer-Encoding";
    case UserAgent:
        return "User-Agent";
    }
    // Reached only by a value that matches no case, such as an integer cast to Id outside the
    // enumeration.
    throw GS::IllegalArgumentException ("unknown header field name");
}
}  // namespace HeaderFieldName

bool IsValidFieldName (const std::string& name)
{
    if (name.empty ())
        return false;
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char> (ch);
        // Each byte must be alphanumeric or one of the listed symbols, so a space or a ':' makes
        // the name invalid.
        if (std::isalnum (c) == 0 && std::strchr ("!#$%&'*+-.^_`|~", c) == nullptr)
            return false;
    }
    return true;
}

bool IsValidFieldValue (const std::string& value)
{
    // The length 3 keeps the NUL in the search set; a plain literal would end at it and look only
    // for CR and LF.
    return value.find_first_of (std::string ("\r\n\0", 3)) == std::string::npos;
}

HeaderField::HeaderField (const GS::UniString& name_, const GS::UniString& value_) : name (name_), value (value_) {}

void HeaderFieldCollection::Add (const GS::UniString& name, const GS::UniString& value)
{
    if (!IsValidFieldName (name.ToUtf8 ()))
        throw GS::IllegalArgumentException ("invalid header field name");
    if (!IsValidFieldValue (value.ToUtf8 ()))
        throw GS::IllegalArgumentException ("header field value holds a line break or NUL");
    fields.Push (HeaderField (name, value));
}

void HeaderFieldCollection::Add (HeaderFieldName::Id name, const GS::UniString& value)
{
    Add (HeaderFieldName::GetName (name), value);
}

GS::USize HeaderFieldCollection::Remove (const GS::UniString& name)
{
    GS::USize removed = 0;
    // Walks from the end, so deleting index i-1 never shifts an entry that is still to be visited;
    // every case-insensitive match is removed and counted.
    for (GS::UIndex i = fields.GetSize (); i > 0; --i) {
        if (fields[i - 1].GetName ().IsEqual (name, GS::CaseInsensitive)) {
            fields.Delete (i - 1);
            ++removed;
        }
    }
    return removed;
}

bool HeaderFieldCollection::Contains (const GS::UniString& name) const
{
    for (const HeaderField& field : fields)
        if (field.GetName ().IsEqual (name, GS::CaseInsensitive))
            return true;
    return false;
}

GS::UniString HeaderFieldCollection::GetHeaderValue (const GS::UniString& name, const GS::UniString& separator) const
{
    GS::UniString joined;
    bool first = true;
    for (const HeaderField& field : fields) {
        if (!field.GetName ().IsEqual (name, GS::CaseInsensitive))
            continue;
        // Matching values are joined in stored order, e.g. a and b with separator ", " give "a,
        // b"; with no match the result is empty.
        if (!first)
            joined += separator;
        joined += field.GetValue ();
        first = false;
    }
    return joined;
}

GS::UniString HeaderFieldCollection::GetHeaderValue (HeaderFieldName::Id name, const GS::UniString& separator) const
{
    return GetHeaderValue (HeaderFieldName::GetName (name), separator);
}

}  // namespace MessageHeader
}  // namespace HTTP
