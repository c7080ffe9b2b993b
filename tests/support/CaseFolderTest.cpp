// The registration of the test programs: each case runs through private-tmp-run, in a temporary
// folder of its own.

#include "ScratchFiles.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {
namespace {

// Whether path is a folder of this user's that no one else may enter.
bool IsPrivateFolder (const std::string& path)
{
    const struct stat info = StatOf (path);
    return S_ISDIR (info.st_mode) && info.st_uid == geteuid () && (info.st_mode & 077) == 0;
}

// The registration runs each case through the launcher: the stand-in host's temporary folders,
// inside XDG_RUNTIME_DIR when it is private, else inside TMPDIR, lie in the case's own folder.
TEST (PrivateTmpRun, EveryCaseRunsInATemporaryFolderOfItsOwn)
{
    const char* tmp = std::getenv ("TMPDIR");
    const char* runtime = std::getenv ("XDG_RUNTIME_DIR");
    ASSERT_NE (nullptr, tmp);
    ASSERT_NE (nullptr, runtime);
    EXPECT_EQ (std::string (tmp), std::string (runtime));
    EXPECT_EQ (0u, std::filesystem::path (tmp).filename ().string ().rfind (std::string ("case-"), 0)) << tmp;
    EXPECT_TRUE (IsPrivateFolder (tmp)) << tmp;
}

}  // namespace
}  // namespace testsupport
