#ifndef TESTS_SUPPORT_TEMPDIR_HPP
#define TESTS_SUPPORT_TEMPDIR_HPP

#include <string>

namespace testsupport {

// A fresh private directory (mode 0700) under $TMPDIR (or /tmp), removed with everything in it
// when the object goes away.
class TempDir {
public:
    TempDir ();
    ~TempDir ();

    TempDir (const TempDir&) = delete;
    TempDir& operator= (const TempDir&) = delete;

    const std::string& Path () const;
    // Path of an entry inside the directory; the entry itself is not created.
    std::string File (const std::string& name) const;

private:
    std::string path_;
};

}  // namespace testsupport

#endif
