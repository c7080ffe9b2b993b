// The add-on module as the host program loads it: dlopen, the host's function table, the entry
// points answering through the host.
#include <gtest/gtest.h>

#include "Host/AddOnHost.hpp"
#include "StandIn/Host.hpp"

namespace {

TEST (ModuleLoadTest, TheBuiltModuleLoadsAndRegistersThroughTheHost)
{
    StandIn::ClearJournal ();
    {
        Host::LoadedModule addOn (CORVANTA_ADDON_MODULE);
        API_EnvirParams envir;
        EXPECT_EQ (addOn.CheckEnvironment (&envir), APIAddon_Normal);
        EXPECT_EQ (envir.addOnInfo.name.ToUtf8 (), "Corvanta Connector");
        EXPECT_EQ (addOn.RegisterInterface (), NoError);
        EXPECT_EQ (StandIn::MenuItems (32500).size (), 4u);
        EXPECT_EQ (StandIn::SupportedServices ().size (), 10u);
        EXPECT_EQ (StandIn::SupportedServices ().back (), "KQ10 1");
    }
    // Unloading forgets what the add-on registered.
    EXPECT_TRUE (StandIn::SupportedServices ().empty ());
}

TEST (ModuleLoadTest, ResourceFileLiesNextToTheModule)
{
    // The extension after the last dot of the file name gives way to ".rsrc.json". The dot in the
    // folder "a.d" is not an extension, so "Addon" just gains the suffix.
    EXPECT_EQ (Host::LoadedModule::ResourceFileOf ("/a/b/Addon.so"), "/a/b/Addon.rsrc.json");
    EXPECT_EQ (Host::LoadedModule::ResourceFileOf ("/a.d/Addon"), "/a.d/Addon.rsrc.json");
}

// name becomes the test's name; path is the module to load; why is a text the runtime_error
// message must contain.
struct BadModule {
    const char* name;
    std::string path;
    const char* why;
};

// gtest prints only the case name instead of the struct's raw bytes.
void PrintTo (const BadModule& c, std::ostream* os)
{
    *os << c.name;
}

class BadModuleTest : public ::testing::TestWithParam<BadModule> {};

TEST_P (BadModuleTest, IsRefusedWithItsReason)
{
    // If construction succeeds the test fails. An exception other than std::runtime_error is not
    // caught here, and gtest reports it on its own.
    try {
        Host::LoadedModule addOn (GetParam ().path);
        FAIL () << "loaded " << GetParam ().path;
    } catch (const std::runtime_error& e) {
        EXPECT_NE (std::string (e.what ()).find (GetParam ().why), std::string::npos) << e.what ();
    }
}

// The generator takes test names from each case's name, for example
// Cases/BadModuleTest.IsRefusedWithItsReason/Missing.
INSTANTIATE_TEST_SUITE_P (Cases, BadModuleTest,
                          ::testing::Values (BadModule {"Missing", "/nonexistent/Addon.so", "cannot load the add-on"},
                                             BadModule {"NotAnAddOn", CORVANTA_NOT_AN_ADDON, "is not an add-on"}),
                          [] (const ::testing::TestParamInfo<BadModule>& param) { return param.param.name; });

}  // namespace
