// The processes a test can see, as /proc tells them: for finding a process by its parent, its
// process group or its command line (a peer the test started, a helper of the browser).
#ifndef TESTS_SUPPORT_PROCESSTABLE_HPP
#define TESTS_SUPPORT_PROCESSTABLE_HPP

#include <sys/types.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    // The command line's words, separated by spaces (a process that set its own title, as the
    // browser's helpers do, has spaces there already).
    std::string words;
};

// A process gone while it is read is left out.
inline std::vector<ProcessEntry> Processes ()
{
    std::vector<ProcessEntry> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc", error)) {
        const std::string name = entry.path ().filename ().string ();
        if (name.empty () || name.find_first_not_of ("0123456789") != std::string::npos)
            continue;
        std::ifstream stat (entry.path () / "stat");
        std::string line;
        std::getline (stat, line);
        // "pid (name) state ppid pgrp ...": the name may hold anything, so the fields follow its last ")".
        const std::size_t nameEnd = line.rfind (')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields (line.substr (nameEnd + 1));
        std::string state;
        ProcessEntry process;
        if (!(fields >> state >> process.parent >> process.group))
            continue;
        process.pid = static_cast<pid_t> (std::stol (name));
        std::ifstream commandLine (entry.path () / "cmdline", std::ios::binary);
        process.words.assign (std::istreambuf_iterator<char> (commandLine), std::istreambuf_iterator<char> ());
        std::replace (process.words.begin (), process.words.end (), '\0', ' ');
        processes.push_back (std::move (process));
    }
    return processes;
}

// The renderer processes of a headless Chromium that the stand-in host started (as a process
// group of its own): ending them crashes its pages while the browser goes on.
inline std::vector<pid_t> RendererProcesses (pid_t browser)
{
    std::vector<pid_t> renderers;
    for (const ProcessEntry& process : Processes ())
        if (process.group == browser && (process.words + " ").find (" --type=renderer ") != std::string::npos)
            renderers.push_back (process.pid);
    return renderers;
}

}  // namespace testsupport

#endif
