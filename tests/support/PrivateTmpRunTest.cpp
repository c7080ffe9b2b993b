// private-tmp-run: the temporary folder every test case gets, and that it goes with the case
// however the case ends. These cases run without the launcher (tests/support/CMakeLists.txt): run
// through it, they would read its answer through the launcher they check.

#include "ScratchFiles.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

const std::string kLauncher = std::string (CORVANTA_SOURCE_DIR) + "/tests/support/private-tmp-run";
const std::string kFolderPrefix = "case-";

// Runs the launcher with `sh -c script` in this process's environment; its wait status.
int RunLaunched (const std::string& script)
{
    std::vector<std::string> args {kLauncher, "sh", "-c", script};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back (arg.data ());
    argv.push_back (nullptr);
    pid_t child = -1;
    if (posix_spawn (&child, kLauncher.c_str (), nullptr, nullptr, argv.data (), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid (child, &status, 0) != child)
        return -1;
    return status;
}

std::vector<std::string> Lines (const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in (file);
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return lines;
}

TEST (PrivateTmpRun, TheCasesFolderGoesWithItHoweverItEnds)
{
    struct Case {
        const char* what;
        const char* ending;
        int exitCode;  // what the launcher answers
    };
    // A command killed by a signal counts as the shell reports it: 128 + the signal.
    const Case cases[] = {
        {"success", "exit 0", 0}, {"failure", "exit 3", 3}, {"abort", "kill -ABRT $$", 128 + SIGABRT}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        ScratchFolder caller;   // the caller's temporary folder
        ScratchFolder reports;  // what the command saw, kept outside its own folder
        const ScopedEnv tmp ("TMPDIR", caller.Path ().string ());
        const ScopedEnv run ("XDG_RUNTIME_DIR", std::nullopt);
        const std::string report = (reports / "seen").string ();
        const int status = RunLaunched ("printf '%s\\n' \"$TMPDIR\" \"$XDG_RUNTIME_DIR\" > '" + report +
                                        "' && mkdir \"$TMPDIR/sub\" && echo x > \"$TMPDIR/sub/file\" && " + c.ending);
        ASSERT_TRUE (WIFEXITED (status)) << status;
        EXPECT_EQ (c.exitCode, WEXITSTATUS (status));

        const std::vector<std::string> seen = Lines (report);
        ASSERT_EQ (2u, seen.size ());
        const std::filesystem::path folder = seen[0];
        EXPECT_EQ (caller.Path (), folder.parent_path ());
        EXPECT_EQ (0u, folder.filename ().string ().rfind (kFolderPrefix, 0)) << folder;
        EXPECT_EQ (seen[0], seen[1]);  // the stand-in host's runtime folder is the same one
        EXPECT_TRUE (std::filesystem::is_empty (caller.Path ())) << "left: " << folder;
    }
}

// ctest reads a case's outcome only from the launcher's exit status: the command's status comes
// back as it was, whichever it is. A failing GoogleTest program exits 1; a shell that cannot run or
// find a program 126 or 127; a program stopped by a signal answers above 128 (the case above).
TEST (PrivateTmpRun, TheCommandsExitStatusIsTheLaunchersOwn)
{
    std::vector<int> changed;
    for (const int code : {0, 1, 2, 3, 64, 125, 126, 127, 128, 200, 255}) {
        const int status = RunLaunched ("exit " + std::to_string (code));
        if (!WIFEXITED (status) || WEXITSTATUS (status) != code)
            changed.push_back (code);
    }
    EXPECT_EQ (std::vector<int> {}, changed) << "the exit statuses listed came back otherwise";
}

}  // namespace
}  // namespace testsupport
