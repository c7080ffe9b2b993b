// A place in the file system: an absolute path, built up one local name at a time.
#ifndef IO_LOCATION_HPP
#define IO_LOCATION_HPP

#include <string>

#include "IODefinitions.hpp"
#include "Name.hpp"
#include "UniString.hpp"

namespace IO {

class Location {
public:
    // The empty location names nothing; the first name appended to it starts at the root, so a
    // path split into its names and appended one by one gives that absolute path back.
    Location () = default;
    // A path; a relative one is taken from the current folder.
    explicit Location (const GS::UniString& path);

    bool IsEmpty () const { return path.empty (); }

    // ErrParam for a name that is not one valid local name; the location is then unchanged.
    GSErrCode AppendToLocal (const Name& name);
    GSErrCode GetLastLocalName (Name* name) const;  // ErrParam on the empty location or the root
    GSErrCode DeleteLastLocalName ();               // the root and the empty location answer ErrParam

    GSErrCode ToPath (GS::UniString* result) const;  // ErrParam on the empty location
    GS::UniString ToDisplayText () const;            // the path, or the empty text

    // The path as the operating system takes it (UTF-8). Empty for the empty location.
    const std::string& ToNativePath () const { return path; }

    bool operator== (const Location& other) const { return path == other.path; }
    bool operator!= (const Location& other) const { return path != other.path; }

private:
    std::string path;  // absolute, without a trailing "/" except for the root itself
};

}  // namespace IO

#endif
