// The edit script's place and when it may run, and the file name a content type gives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ScratchFiles.hpp"
#include "lgx_EditImageScript.hpp"

namespace {

using velmora::logic::EditImageScript;

// Checks the image edit script from three sides: the file name FileNameFromContentType derives
// from a content type, the place Path derives from XDG_CONFIG_HOME or HOME, and when OpenTrusted
// hands back a descriptor. ScriptPlace builds a fresh private settings tree in a scratch folder,
// each case's lambda alters its owner, mode or file kind, and Trusted compares OpenTrusted's
// descriptor with the file the path names, by device and inode. The last two tests reach the
// script through a symlinked folder and swap its folder after opening, expecting the descriptor to
// keep naming the file that was checked.
TEST (EditImageScriptTest, TheFileNameKeepsOnlyNameCharactersOfTheSubtype)
{
    struct Case {
        const char* contentType;
        const char* name;
    };
    // Traced for "image/png;$(touch x)": the part after the semicolon is dropped, leaving "png";
    // for "image/$(touch x)" only the letters "touchx" remain. When nothing is left, as for "..",
    // "." or the non-ASCII letters, the expected name is "img".
    const Case cases[] = {
        {"image/png", "png"},
        {"image/svg+xml", "svg"},
        {"image/+xml", "xml"},  // empty parts are skipped
        {"application/vnd.a-b_c", "vnd.a-b_c"},
        {"image/png;$(touch x)", "png"},  // parameters are no part of the type
        {"image/$(touch x)", "touchx"},   // no command survives
        {"image/`rm -rf ~`", "rm-rf"},
        {"image/../../etc/passwd", "passwd"},  // no folder either
        {"image/..", "img"},
        {"image/.", "img"},
        {"image/\xc3\xa9\xc3\xa9", "img"},  // nothing left
        {"", "img"},
        {"///", "img"},
        {"image/a\nb c\td", "abcd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (EditImageScript::FileNameFromContentType (GS::UniString (c.contentType, CC_UTF8)).ToUtf8 (), c.name)
            << c.contentType;
}

// Expected order of choice: an absolute XDG_CONFIG_HOME first, then HOME plus ".config" when the
// variable is relative, and an empty text when HOME is unset as well.
TEST (EditImageScriptTest, TheScriptLivesInTheAddOnsFolderOfTheUsersSettings)
{
    {
        const testsupport::ScopedEnv config ("XDG_CONFIG_HOME", std::string ("/x/config"));
        EXPECT_EQ (EditImageScript::Path (), "/x/config/com.corvanta.connector/runEditImg.sh");
    }
    // Set outside the inner block so it stays relative for both the HOME case and the no-HOME case
    // below.
    const testsupport::ScopedEnv relative ("XDG_CONFIG_HOME", std::string ("config"));
    {
        const testsupport::ScopedEnv home ("HOME", std::string ("/home/u"));
        EXPECT_EQ (EditImageScript::Path (), "/home/u/.config/com.corvanta.connector/runEditImg.sh");
    }
    // std::nullopt unsets HOME, so no place can be derived and an empty path is expected.
    const testsupport::ScopedEnv noHome ("HOME", std::nullopt);
    EXPECT_EQ (EditImageScript::Path (), "");
}

// A settings folder "settings/com.corvanta.connector/runEditImg.sh" in a scratch folder whose
// folders up to the root nobody else may write.
class ScriptPlace {
public:
    // The explicit modes make the baseline independent of the umask create_directories worked
    // under: 0755 on settings, 0700 on the folder and the script, which every case then alters.
    ScriptPlace ()
    {
        std::filesystem::create_directories (folder);
        testsupport::WriteBytes (script, "#!/bin/sh\n");
        chmod (above.c_str (), 0755);
        chmod (folder.c_str (), 0700);
        chmod (script.c_str (), 0700);
    }
    // Whether the script opens as trusted, and then as the file that lies there.
    bool Trusted () const
    {
        // A negative descriptor means refusal; a nonnegative one is also matched against the
        // path's file, since a descriptor for some other file would pass the first check alone.
        const velmora::logic::OwnedDescriptor opened = EditImageScript::OpenTrusted (script.string ());
        if (opened.Get () < 0)
            return false;
        struct stat given {};
        const struct stat there = testsupport::StatOf (script);
        // Identity is device plus inode: the open descriptor's fstat is compared with what the
        // path names now.
        return fstat (opened.Get (), &given) == 0 && given.st_ino == there.st_ino && given.st_dev == there.st_dev;
    }

    // Members are initialized in declaration order, so scratch exists before the three paths built
    // from it; moving it below them would build paths from an unconstructed folder.
    const testsupport::ScratchFolder scratch {PRIVATE_SCRATCH_ROOT};
    const std::filesystem::path above = scratch / "settings";
    const std::filesystem::path folder = above / "com.corvanta.connector";
    const std::filesystem::path script = folder / "runEditImg.sh";
};

TEST (EditImageScriptTest, OnlyAScriptThatNobodyButTheUserCanChangeIsTrusted)
{
    // An arbitrary uid other than the test's own; the chown cases expect refusal unless the test
    // runs as that uid. Giving a file to another owner normally needs root, which the ASSERT_EQ
    // inside those lambdas depends on.
    constexpr uid_t kSomeoneElse = 4242;
    struct Case {
        const char* name;
        // Runs on a fresh ScriptPlace and changes its private baseline before Trusted is asked.
        std::function<void (const ScriptPlace&)> change;
        bool trusted;
    };
    const Case cases[] = {
        {"Private", [] (const ScriptPlace&) {}, true},
        {"ReadableByAll",
         [] (const ScriptPlace& p) {
             chmod (p.folder.c_str (), 0755);
             chmod (p.script.c_str (), 0755);
         },
         true},
        {"ScriptWritableByGroup", [] (const ScriptPlace& p) { chmod (p.script.c_str (), 0770); }, false},
        {"ScriptWritableByOthers", [] (const ScriptPlace& p) { chmod (p.script.c_str (), 0702); }, false},
        {"ScriptOfSomeoneElse",
         [] (const ScriptPlace& p) { ASSERT_EQ (chown (p.script.c_str (), kSomeoneElse, -1), 0); },
         geteuid () == kSomeoneElse},
        {"FolderWritableByGroup", [] (const ScriptPlace& p) { chmod (p.folder.c_str (), 0770); }, false},
        {"FolderWritableByOthers", [] (const ScriptPlace& p) { chmod (p.folder.c_str (), 0707); }, false},
        {"FolderOfSomeoneElse",
         [] (const ScriptPlace& p) { ASSERT_EQ (chown (p.folder.c_str (), kSomeoneElse, -1), 0); },
         geteuid () == kSomeoneElse},
        // Whoever may write a folder further up may put another folder in the script's place.
        {"FolderAboveWritableByOthers", [] (const ScriptPlace& p) { chmod (p.above.c_str (), 0757); }, false},
        {"FolderAboveWritableByGroup", [] (const ScriptPlace& p) { chmod (p.above.c_str (), 0775); }, false},
        // Others may add to a sticky folder but not rename or remove the user's folder in it.
        {"StickyFolderAboveWritableByAll", [] (const ScriptPlace& p) { chmod (p.above.c_str (), 01777); }, true},
        {"StickyFolderAboveOfSomeoneElse",
         [] (const ScriptPlace& p) {
             ASSERT_EQ (chown (p.above.c_str (), kSomeoneElse, -1), 0);
             chmod (p.above.c_str (), 01777);
         },
         geteuid () == kSomeoneElse},
        {"FolderAboveOfSomeoneElse",
         [] (const ScriptPlace& p) { ASSERT_EQ (chown (p.above.c_str (), kSomeoneElse, -1), 0); },
         geteuid () == kSomeoneElse},
        {"ScriptIsALink",
         [] (const ScriptPlace& p) {
             // The link points to a real file with the baseline modes, so only the link itself
             // tells this case apart.
             std::filesystem::rename (p.script, p.above / "real.sh");
             std::filesystem::create_symlink (p.above / "real.sh", p.script);
         },
         false},
        // Refused without waiting for a writer.
        {"ScriptIsAPipe",
         [] (const ScriptPlace& p) {
             std::filesystem::remove (p.script);
             // The named pipe gets the script's own mode, so only the file kind differs from the
             // baseline.
             ASSERT_EQ (mkfifo (p.script.c_str (), 0700), 0);
         },
         false},
        {"ScriptIsAFolder",
         [] (const ScriptPlace& p) {
             std::filesystem::remove (p.script);
             std::filesystem::create_directory (p.script);
             // The folder gets the script's mode 0700, so its kind, not its permissions, is what
             // tells it apart.
             chmod (p.script.c_str (), 0700);
         },
         false},
        {"Missing", [] (const ScriptPlace& p) { std::filesystem::remove (p.script); }, false},
    };
    // place is destroyed at the end of each iteration, so no case's change leaks into the next.
    for (const Case& c : cases) {
        const ScriptPlace place;
        c.change (place);
        EXPECT_EQ (place.Trusted (), c.trusted) << c.name;
    }
    // A path that cannot resolve, a bare relative name and an empty text are each expected to give
    // a negative descriptor.
    EXPECT_LT (EditImageScript::OpenTrusted ("/nonexistent/runEditImg.sh").Get (), 0);
    EXPECT_LT (EditImageScript::OpenTrusted ("runEditImg.sh").Get (), 0);
    EXPECT_LT (EditImageScript::OpenTrusted ("").Get (), 0);
}

// The link sits in scratch beside settings; the check is expected to follow it to the real folder,
// so only settings and the folders above the script decide.
TEST (EditImageScriptTest, TheFoldersCheckedAreTheOnesTheScriptLiesInWhateverLinksThePathTakes)
{
    const ScriptPlace place;
    const std::filesystem::path linked = place.scratch / "linked";
    std::filesystem::create_symlink (place.folder, linked);
    const std::string throughLink = (linked / "runEditImg.sh").string ();
    EXPECT_GE (EditImageScript::OpenTrusted (throughLink).Get (), 0);
    // The link's own folder is harmless; a writable folder above the real one is not.
    chmod (place.above.c_str (), 0777);
    // Only settings was loosened, a folder the path through linked never names, yet the result
    // turns to refusal.
    EXPECT_LT (EditImageScript::OpenTrusted (throughLink).Get (), 0);
}

// After opening, the folder is renamed aside and a new script is written at the same path; the
// descriptor must still name the inode that was checked.
TEST (EditImageScriptTest, TheOpenScriptStaysTheCheckedFileWhenItsFolderIsSwapped)
{
    const ScriptPlace place;
    const velmora::logic::OwnedDescriptor opened = EditImageScript::OpenTrusted (place.script.string ());
    ASSERT_GE (opened.Get (), 0);
    const struct stat checked = testsupport::StatOf (place.script);
    // From here on place.script resolves to the new file written next, not to the one that was
    // opened.
    std::filesystem::rename (place.folder, place.above / "aside");
    std::filesystem::create_directory (place.folder);
    testsupport::WriteBytes (place.script, "#!/bin/sh\necho swapped\n");
    struct stat given {};
    ASSERT_EQ (fstat (opened.Get (), &given), 0);
    EXPECT_EQ (given.st_ino, checked.st_ino);
    EXPECT_NE (given.st_ino, testsupport::StatOf (place.script).st_ino);
    // FD_CLOEXEC set on the descriptor means a program started by exec does not inherit it.
    EXPECT_NE (fcntl (opened.Get (), F_GETFD) & FD_CLOEXEC, 0) << "no program started meanwhile may inherit it";
}

}  // namespace
