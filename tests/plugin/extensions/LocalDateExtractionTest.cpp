// The short date form follows the user's locale as the environment names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScratchFiles.hpp"
#include "ext_LocalDateExtraction.hpp"
#include "ext_Shell.hpp"

// glibc keeps the LOCPATH it splits for each locale it loads from there (a few bytes per load,
// never freed); only this test sets LOCPATH. The pattern matches within a name, so it holds for
// glibc's __argz_add_sep as well as its argz_add_sep alias, which clang's reports name.
extern "C" const char* __lsan_default_suppressions ()
{
    return "leak:argz_add_sep\n";
}

namespace {

using testsupport::ScopedEnv;

TEST (LocalDateExtractionTest, ShowsTheDateInTheShortFormOfTheUsersLocale)
{
    // A locale this machine may not have installed, compiled for the test from the system's sources.
    testsupport::ScratchFolder locales;
    ASSERT_EQ (velmora::extension::Shell::OpenProcessAndWait (
                   "localedef", {"-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string ()}),
               0)
        << "localedef could not build de_DE.UTF-8 (package locales)";
    // A locale whose own character set is not UTF-8: its texts are EUC-JP bytes.
    ASSERT_EQ (velmora::extension::Shell::OpenProcessAndWait (
                   "localedef", {"-i", "ja_JP", "-f", "EUC-JP", (locales / "ja_JP.EUC-JP").string ()}),
               0)
        << "localedef could not build ja_JP.EUC-JP (package locales)";

    ScopedEnv path ("LOCPATH", locales.Path ().string ());
    ScopedEnv lang ("LANG", std::nullopt);
    ScopedEnv time ("LC_TIME", std::nullopt);
    {
        ScopedEnv all ("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ (velmora::LocalDateExtraction::GetLocalDateForm (), "23.10.4567");
    }
    {
        ScopedEnv all ("LC_ALL", std::nullopt);
        ScopedEnv timeOnly ("LC_TIME", "de_DE.UTF-8");
        EXPECT_EQ (velmora::LocalDateExtraction::GetLocalDateForm (), "23.10.4567");
    }
    {
        ScopedEnv all ("LC_ALL", "C");
        EXPECT_EQ (velmora::LocalDateExtraction::GetLocalDateForm (), "10/23/67");
    }
    {
        ScopedEnv all ("LC_ALL", "ja_JP.EUC-JP");
        EXPECT_EQ (velmora::LocalDateExtraction::GetLocalDateForm (), "4567\u5e7410\u670823\u65e5");
    }
    {
        // The time conventions of one locale, the character set of another.
        ScopedEnv all ("LC_ALL", std::nullopt);
        ScopedEnv ctype ("LANG", "de_DE.UTF-8");
        ScopedEnv timeOnly ("LC_TIME", "ja_JP.EUC-JP");
        EXPECT_EQ (velmora::LocalDateExtraction::GetLocalDateForm (), "4567\u5e7410\u670823\u65e5");
    }
    {
        // A locale that does not exist gives the neutral form, not an empty text.
        ScopedEnv all ("LC_ALL", "xx_YY.UTF-8");
        EXPECT_EQ (velmora::LocalDateExtraction::GetLocalDateForm (), "10/23/67");
    }
}

}  // namespace
