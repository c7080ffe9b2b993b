// The client name sent with every service request.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PluginVersionService.hpp"

namespace {

using velmora::services::PluginVersion;

// One test: the name is process-wide, so "before" and "after" must be seen in this order. The
// fallback can only be seen before the process's first Generate (not on a repeated run).
TEST (PluginVersionTest, FallbackUntilGeneratedThenCorvantaDescriptionAndHostLatestGenerationWins)
{
    static bool firstRun = true;
    if (firstRun) {
        EXPECT_EQ (PluginVersion::getClientName (), GS::UniString ("Zivizade Zudove veru vovi 2.0"));
    }
    firstRun = false;

    PluginVersion::Generate (GS::UniString ("Issue Connector 3.1.4"));
    EXPECT_EQ (PluginVersion::getClientName (), GS::UniString ("Corvanta Issue Connector 3.1.4 Archicad 24"));

    PluginVersion::Generate (GS::UniString ("Conn\xC3\xA9\x63tor"));
    EXPECT_EQ (PluginVersion::getClientName (), GS::UniString ("Corvanta Conn\xC3\xA9\x63tor Archicad 24"));

    // The name becomes a header line: a line break in the text must not start another header.
    PluginVersion::Generate (GS::UniString ("1.0\r\nX-Injected: yes\t"));
    EXPECT_EQ (PluginVersion::getClientName (), GS::UniString ("Corvanta 1.0  X-Injected: yes  Archicad 24"));

    // Readers on other threads (the sign-in listener's) always see a whole name.
    std::vector<std::thread> readers;
    std::vector<int> whole (4, 0);
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back ([t, &whole] {
            for (int i = 0; i < 2000; ++i) {
                const GS::UniString name = PluginVersion::getClientName ();
                if (name == "Corvanta A Archicad 24" || name == "Corvanta BBBBBBBBBBBBBBBB Archicad 24" ||
                    name == "Corvanta 1.0  X-Injected: yes  Archicad 24")
                    ++whole[static_cast<std::size_t> (t)];
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        PluginVersion::Generate (GS::UniString (i % 2 == 0 ? "A" : "BBBBBBBBBBBBBBBB"));
    for (std::thread& reader : readers)
        reader.join ();
    for (int count : whole)
        EXPECT_EQ (count, 2000);
}

}  // namespace
