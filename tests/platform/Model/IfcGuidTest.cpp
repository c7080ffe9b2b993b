/*
 * Checks the host's conversion between a GUID and its 22-character compressed IFC text. Known
 * pairs are converted in both directions, and 200 generated GUIDs must survive a round trip at
 * exactly 22 characters. Text that is not a compressed GUID must be refused with an error code.
 * Each table row pairs a hyphenated GUID string with the IFC text expected for it.
 */
#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "StandIn/Model.hpp"

namespace {

// One known pair. The GUID read back is compared as text, so the host's string form must match
// this spelling exactly, uppercase hex included.
struct Vector {
    const char* guid;
    const char* ifc;
};

// Computed independently as the base-64 digits of the GUID's 128-bit number.
const Vector Vectors[] = {{"00000000-0000-0000-0000-000000000000", "0000000000000000000000"},
                          {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "3$$$$$$$$$$$$$$$$$$$$$"},
                          {"00000000-0000-0000-0000-000000000001", "0000000000000000000001"},
                          {"80000000-0000-0000-0000-000000000000", "2000000000000000000000"},
                          {"0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", "0FF3iIYarCRfiVBJvFMcjy"},
                          {"D2F6A1B4-07C3-4E59-A8B0-93C1D2E3F405", "3Izg6q1yDEMQYmay7Iu$G5"}};

TEST (IfcGuidTest, CompressesAndExpandsKnownVectors)
{
    // Each row is converted both ways independently: the IFC text expected in the row is expanded,
    // not the text just produced, so one wrong direction cannot hide the other.
    for (const Vector& v : Vectors) {
        GS::UniString ifc;
        ASSERT_EQ (NoError, ACAPI_IFC_APIGuidToIFCGuid (APIGuidFromString (v.guid), &ifc));
        EXPECT_EQ (GS::UniString (v.ifc), ifc) << v.guid;
        API_Guid back {};
        ASSERT_EQ (NoError, ACAPI_IFC_IFCGuidToAPIGuid (GS::UniString (v.ifc), &back));
        EXPECT_EQ (GS::UniString (v.guid), APIGuidToString (back));
    }
}

TEST (IfcGuidTest, RandomGuidsRoundTrip)
{
    for (int i = 0; i < 200; ++i) {
        const API_Guid guid = GSGuid2APIGuid (GS::Guid::Generate ());
        GS::UniString ifc;
        ASSERT_EQ (NoError, ACAPI_IFC_APIGuidToIFCGuid (guid, &ifc));
        // The compressed form has a fixed length whatever the GUID, leading zero digits included.
        ASSERT_EQ (22u, ifc.GetLength ());
        API_Guid back {};
        ASSERT_EQ (NoError, ACAPI_IFC_IFCGuidToAPIGuid (ifc, &back));
        EXPECT_EQ (guid, back);
    }
}

TEST (IfcGuidTest, RejectsTextThatIsNoCompressedGuid)
{
    // 22 digits of 6 bits hold 132 bits, so the first digit carries only the top 2 of the 128 bits
    // and ranges 0 to 3. For example, 0x8 leading the GUID gives 2, and all ones gives 3, so a
    // leading 4 needs a 129th bit.
    const char* bad[] = {"",
                         "000000000000000000000",          // 21 characters
                         "00000000000000000000000",        // 23
                         "4000000000000000000000",         // more than 128 bits
                         "00000000000000000000-0",         // not a digit
                         "000000000000000000000\xC4\xB0",  // U+0130, whose low byte is the digit 0
                         "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C"};
    for (const char* text : bad) {
        // Only the returned code is checked; the prefilled value is not compared afterwards.
        API_Guid guid = APIGuidFromString ("0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C");
        EXPECT_NE (NoError, ACAPI_IFC_IFCGuidToAPIGuid (GS::UniString (text), &guid)) << text;
    }
}

}  // namespace
