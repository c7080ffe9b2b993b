/*
 * Wraps one folder whose location is checked once, in the constructor. status records whether the
 * location is a folder, and each later operation returns that status first when it holds an error.
 * GenerateUnusedName probes candidate names with lstat until one is free, and CreateFolder appends
 * a name and hands the result to FileSystem::CreateFolder.
 */
#include "Folder.hpp"

#include <sys/stat.h>

#include <string>

#include "FileSystem.hpp"

namespace IO {

const GS::UniString Folder::DefaultBase ("Untitled");

namespace {

// A name that cannot be appended counts as taken, so it is never offered. lstat also counts a
// dangling link as taken.
bool Taken (const Location& folder, const Name& name)
{
    Location candidate = folder;
    if (candidate.AppendToLocal (name) != NoError)
        return true;
    struct stat info {};
    return lstat (candidate.ToNativePath ().c_str (), &info) == 0;
}

}  // namespace

Folder::Folder (const Location& where, OnNotFound onNotFound) : location (where)
{
    FileSystem::Type type = FileSystem::OtherEntry;
    status = FileSystem::GetType (location, &type);
    // Only a missing location is created, and only its last step, so the parent must already
    // exist.
    if (status == LocationNotFound && onNotFound == Create)
        status = FileSystem::CreateFolder (location);
    else if (status == NoError && type != FileSystem::FolderEntry)
        status = WrongEntryType;
}

GSErrCode Folder::GetLocation (Location* result) const
{
    if (result == nullptr)
        return ErrParam;
    *result = location;
    return NoError;
}

GSErrCode Folder::GenerateUnusedName (Name* result, const GS::UniString& base, const GS::UniString& wanted) const
{
    if (result == nullptr)
        return ErrParam;
    if (status != NoError)
        return status;
    // A wanted name wins over base. When both are empty, the IsValid check below answers ErrParam.
    const std::string first = (wanted.IsEmpty () ? base : wanted).ToUtf8 ();
    const Name plain {GS::UniString (first)};
    if (!plain.IsValid ())
        return ErrParam;
    if (!Taken (location, plain)) {
        *result = plain;
        return NoError;
    }
    // The extension starts at the last dot that is not the name's first character.
    const std::size_t dot = first.rfind ('.');
    // dot > 0 keeps a leading dot as part of the stem, so ".profile" becomes ".profile 1", while
    // "archive.tar.gz" becomes "archive.tar 1.gz".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? first.substr (0, dot) : first;
    const std::string extension = hasExtension ? first.substr (dot) : std::string ();
    // Tries numbers 1 to 999999, then gives up with AlreadyExists. Nothing is reserved, so the
    // name can be taken before the caller uses it.
    for (unsigned long n = 1; n < 1000000; ++n) {
        const Name candidate {GS::UniString (stem + " " + std::to_string (n) + extension)};
        if (!Taken (location, candidate)) {
            *result = candidate;
            return NoError;
        }
    }
    return AlreadyExists;
}

GSErrCode Folder::CreateFolder (const Name& name)
{
    if (status != NoError)
        return status;
    Location target = location;
    // An invalid name answers InvalidName here, not the ErrParam that AppendToLocal gives.
    if (target.AppendToLocal (name) != NoError)
        return InvalidName;
    return FileSystem::CreateFolder (target);
}

}  // namespace IO
