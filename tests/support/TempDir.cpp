/*
 * Creates a uniquely named directory under TMPDIR, or /tmp when TMPDIR is unset or empty, and
 * deletes it recursively in the destructor; Path and File only build strings from the stored path.
 */
#include "TempDir.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace testsupport {

TempDir::TempDir ()
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
    pattern += "/corvanta-test-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern is copied into a writable
    // NUL-terminated buffer; an error message shows the unreplaced pattern.
    std::vector<char> buffer (pattern.begin (), pattern.end ());
    buffer.push_back ('\0');
    if (mkdtemp (buffer.data ()) == nullptr) {
        throw std::system_error (errno, std::generic_category (), "mkdtemp " + pattern);
    }
    path_ = buffer.data ();
}

TempDir::~TempDir ()
{
    // remove_all does not follow symbolic links, so a link planted inside cannot redirect the removal.
    std::error_code ignored;
    std::filesystem::remove_all (path_, ignored);
}

const std::string& TempDir::Path () const
{
    return path_;
}

std::string TempDir::File (const std::string& name) const
{
    return path_ + "/" + name;
}

}  // namespace testsupport
