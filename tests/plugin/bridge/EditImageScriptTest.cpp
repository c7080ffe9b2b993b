// The edit script's place and when it may run, and the file name a content type gives.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ScratchFiles.hpp"
#include "lgx_EditImageScript.hpp"

namespace {

using velmora::logic::EditImageScript;

TEST (EditImageScriptTest, TheFileNameKeepsOnlyNameCharactersOfTheSubtype)
{
    struct Case {
        const char* contentType;
        const char* name;
    };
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

TEST (EditImageScriptTest, TheScriptLivesInTheAddOnsFolderOfTheUsersSettings)
{
    {
        const testsupport::ScopedEnv config ("XDG_CONFIG_HOME", std::string ("/x/config"));
        EXPECT_EQ (EditImageScript::Path (), "/x/config/com.corvanta.connector/runEditImg.sh");
    }
    const testsupport::ScopedEnv relative ("XDG_CONFIG_HOME", std::string ("config"));
    {
        const testsupport::ScopedEnv home ("HOME", std::string ("/home/u"));
        EXPECT_EQ (EditImageScript::Path (), "/home/u/.config/com.corvanta.connector/runEditImg.sh");
    }
    const testsupport::ScopedEnv noHome ("HOME", std::nullopt);
    EXPECT_EQ (EditImageScript::Path (), "");
}

TEST (EditImageScriptTest, OnlyAScriptThatNobodyButTheUserCanChangeIsTrusted)
{
    struct Case {
        const char* name;
        unsigned folderMode;
        unsigned scriptMode;
        bool link;
        bool trusted;
    };
    const Case cases[] = {
        {"Private", 0700, 0700, false, true},
        {"ReadableByAll", 0755, 0755, false, true},
        {"ScriptWritableByGroup", 0700, 0770, false, false},
        {"ScriptWritableByOthers", 0700, 0702, false, false},
        {"FolderWritableByGroup", 0770, 0700, false, false},
        {"FolderWritableByOthers", 0707, 0700, false, false},
        {"ScriptIsALink", 0700, 0700, true, false},
    };
    for (const Case& c : cases) {
        const testsupport::ScratchFolder scratch;
        const std::filesystem::path folder = scratch / "com.corvanta.connector";
        std::filesystem::create_directory (folder);
        const std::filesystem::path real = scratch / "real.sh";
        testsupport::WriteBytes (real, "#!/bin/sh\n");
        const std::filesystem::path script = folder / "runEditImg.sh";
        if (c.link)
            std::filesystem::create_symlink (real, script);
        else
            testsupport::WriteBytes (script, "#!/bin/sh\n");
        chmod (real.c_str (), 0700);
        chmod (script.c_str (), c.scriptMode);
        chmod (folder.c_str (), c.folderMode);
        EXPECT_EQ (EditImageScript::IsTrusted (script.string ()), c.trusted) << c.name;
    }
    EXPECT_FALSE (EditImageScript::IsTrusted ("/nonexistent/runEditImg.sh"));
    EXPECT_FALSE (EditImageScript::IsTrusted ("runEditImg.sh"));
    EXPECT_FALSE (EditImageScript::IsTrusted (""));
}

}  // namespace
