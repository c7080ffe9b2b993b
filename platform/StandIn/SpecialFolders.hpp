// Test-facing side of the host's special folders: tests and the host program point them elsewhere.
#ifndef STANDIN_SPECIALFOLDERS_HPP
#define STANDIN_SPECIALFOLDERS_HPP

#include "FileSystem.hpp"

namespace StandIn {
// Points a special folder at a path of the caller's choice (tests use temporary folders); an
// empty path returns it to this host's own mapping.
void SetSpecialFolder (IO::FileSystem::SpecLocId id, const GS::UniString& path);
void ClearSpecialFolders ();
}  // namespace StandIn

#endif
