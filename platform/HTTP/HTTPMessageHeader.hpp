// Host HTTP message header parts: methods, versions, header field names and ordered field lists.
#ifndef HTTP_MESSAGEHEADER_HPP
#define HTTP_MESSAGEHEADER_HPP

#include "Array.hpp"
#include "Definitions.hpp"
#include "UniString.hpp"

namespace HTTP {
namespace MessageHeader {

namespace Method {
// A fixed underlying type: any int is a value of Id, so a code from outside names "UNKNOWN"
// instead of being undefined behaviour.
enum Id : int {
    Delete = 0,
    Get = 1,
    Head = 2,
    Post = 3,
    Put = 4,
    Connect = 5,
    Options = 6,
    Trace = 7,
    Copy = 8,
    Lock = 9,
    Mkcol = 10,
    Move = 11,
    Propfind = 12,
    Proppatch = 13,
    Unlock = 14,
    Unknown = 15
};
// The method's name on the request line ("GET", "PROPFIND", ...); "UNKNOWN" for Unknown and for
// values outside the enumeration.
const char* GetName (Id method);
}  // namespace Method

namespace HTTPVersion {
enum Version { Version10, Version11 };
}  // namespace HTTPVersion

namespace HeaderFieldName {
enum Id {
    Accept,
    Authorization,
    CacheControl,
    Connection,
    ContentLength,
    ContentType,
    Cookie,
    Host,
    Location,
    SetCookie,
    TransferEncoding,
    UserAgent
};
// The field's name as written on the wire ("User-Agent", ...).
GS::UniString GetName (Id name);
}  // namespace HeaderFieldName

class HeaderField {
public:
    HeaderField () = default;
    HeaderField (const GS::UniString& name, const GS::UniString& value);

    const GS::UniString& GetName () const { return name; }
    const GS::UniString& GetValue () const { return value; }

private:
    GS::UniString name;
    GS::UniString value;
};

// Header fields in the order they were added (or received); names compare ignoring case.
class HeaderFieldCollection {
public:
    // Appends a field; a repeated name is appended again. A name that is not an HTTP token, or a
    // value holding CR, LF or NUL, throws GS::IllegalArgumentException: nothing can be smuggled
    // into the header section.
    void Add (const GS::UniString& name, const GS::UniString& value);
    void Add (HeaderFieldName::Id name, const GS::UniString& value);
    // Removes every field of that name; answers how many went.
    GS::USize Remove (const GS::UniString& name);
    void Clear () { fields.Clear (); }

    bool Contains (const GS::UniString& name) const;
    GS::USize GetSize () const { return fields.GetSize (); }
    GS::Array<HeaderField> GetHeaderFields () const { return fields; }
    // The values of every field of that name, in order, joined by separator; empty when none.
    GS::UniString GetHeaderValue (const GS::UniString& name, const GS::UniString& separator) const;
    GS::UniString GetHeaderValue (HeaderFieldName::Id name, const GS::UniString& separator) const;

private:
    GS::Array<HeaderField> fields;
};

// An HTTP token (RFC 9110 "tchar"s, at least one).
bool IsValidFieldName (const std::string& name);
// No CR, LF or NUL.
bool IsValidFieldValue (const std::string& value);

}  // namespace MessageHeader
}  // namespace HTTP

#endif
