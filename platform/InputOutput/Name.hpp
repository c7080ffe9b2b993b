// One local name of a location: a file or folder name, never a path.
#ifndef IO_NAME_HPP
#define IO_NAME_HPP

#include "UniString.hpp"

namespace IO {

class Name {
public:
    Name () = default;
    Name (const GS::UniString& value) : text (value) {}
    Name (const char* utf8) : text (utf8) {}

    const GS::UniString& ToString () const { return text; }
    bool IsEmpty () const { return text.IsEmpty (); }
    // A name that can be one step of a path: not empty, not "." or "..", no "/" and no NUL.
    bool IsValid () const;

    bool operator== (const Name& other) const { return text == other.text; }
    bool operator!= (const Name& other) const { return text != other.text; }

private:
    GS::UniString text;
};

}  // namespace IO

#endif
