// A folder of the host's file system: unused names in it and new folders inside it.
#ifndef IO_FOLDER_HPP
#define IO_FOLDER_HPP

#include "IODefinitions.hpp"
#include "Location.hpp"
#include "Name.hpp"
#include "UniString.hpp"

namespace IO {

class Folder {
public:
    enum OnNotFound { Fail = 0, Create = 1 };

    // The base of names that GenerateUnusedName forms when no wanted name is given.
    static const GS::UniString DefaultBase;

    // GetStatus tells whether the location names a folder (created here with Create when missing).
    explicit Folder (const Location& location, OnNotFound onNotFound = Fail);

    GSErrCode GetStatus () const { return status; }
    GSErrCode GetLocation (Location* result) const;

    // A name that nothing in the folder has yet: wanted when given, else base; when that is
    // taken, " 1", " 2", ... is put before its extension ("export.ifc" -> "export 1.ifc").
    // Nothing is created. ErrParam when both texts are empty or the result is no valid name.
    GSErrCode GenerateUnusedName (Name* result, const GS::UniString& base, const GS::UniString& wanted) const;

    // A new folder of that name inside this one.
    GSErrCode CreateFolder (const Name& name);

private:
    Location location;
    GSErrCode status = NoError;
};

}  // namespace IO

#endif
