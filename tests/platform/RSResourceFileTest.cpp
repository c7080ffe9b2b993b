// Resource files: nesting up to the bound is read, deeper nesting is refused with a message that
// names the file, however deep it goes.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Host/Resources.hpp"
#include "ScratchFiles.hpp"

namespace {

// A resource file whose dialog frame nests arrays until the file is depth levels deep (the file's
// object and the "DIALOG" object are the first two).
std::string NestedTo (unsigned depth)
{
    const std::size_t arrays = depth - 2;
    return R"({"MDID": [1, 2], "DIALOG": {"32602": )" + std::string (arrays, '[') + std::string (arrays, ']') + "}}";
}

TEST (RSResourceFileTest, NestingUpToTheBoundIsReadAndDeeperNestingIsRefused)
{
    testsupport::ScratchFolder scratch;
    const std::string path = (scratch / "AddOn.rsrc.json").string ();

    testsupport::WriteBytes (path, NestedTo (Host::MaxResourceNesting));
    const Host::ResourceFile* read = Host::FindResourceModule (Host::OpenResourceFile (path));
    ASSERT_NE (nullptr, read);
    EXPECT_EQ (std::string (Host::MaxResourceNesting - 2, '[') + std::string (Host::MaxResourceNesting - 2, ']'),
               read->frames.at ("DIALOG").at (32602));

    for (const unsigned depth : {Host::MaxResourceNesting + 1, 100000u}) {
        SCOPED_TRACE (depth);
        testsupport::WriteBytes (path, NestedTo (depth));
        try {
            Host::OpenResourceFile (path);
            ADD_FAILURE () << "a resource file nested " << depth << " levels deep was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ (path + ": nests deeper than " + std::to_string (Host::MaxResourceNesting) + " levels",
                       e.what ());
        }
    }
}

}  // namespace
