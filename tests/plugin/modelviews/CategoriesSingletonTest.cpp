/*
 * Checks the element type table that CategoriesSingleton gives: its list of type ids, the export
 * name of each id, and the lookup of an id from a name. Every call to Instance must return the
 * same object. An id outside the table gives an empty name, and a name that is not found gives id
 * 0. Name lookup ignores case but needs the exact spelling, so trailing spaces and plurals fail.
 */
#include <set>

#include <gtest/gtest.h>

#include "modelviews/CategoriesSingleton.hpp"

namespace {

// Ids 1 to 69 with 28 left out give 68 entries, so index 26 holds 27 and index 27 holds 29.
TEST (CategoriesSingletonTest, HoldsSixtyEightTypesInAscendingOrderWithoutTheGroup)
{
    const GS::Array<API_ElemTypeID> types = CategoriesSingleton::Instance ()->GetAllTypes ();
    ASSERT_EQ (68u, types.GetSize ());
    EXPECT_EQ (1, types[0]);
    EXPECT_EQ (69, types.GetLast ());
    EXPECT_FALSE (types.Contains (static_cast<API_ElemTypeID> (28)));
    EXPECT_EQ (27, types[26]);
    EXPECT_EQ (29, types[27]);
    // A strictly rising order also proves there are no duplicate ids.
    for (GS::UIndex i = 1; i < types.GetSize (); ++i)
        EXPECT_LT (types[i - 1], types[i]);
    EXPECT_EQ (CategoriesSingleton::Instance (), CategoriesSingleton::Instance ());
}

TEST (CategoriesSingletonTest, NamesTypesExactly)
{
    const CategoriesSingleton& table = *CategoriesSingleton::Instance ();
    struct Row {
        int id;
        const char* name;
    };
    // Ids 0, 28 and 70 lie outside the table, so each must give an empty name.
    const Row rows[] = {{1, "Walls"},
                        {12, "Radial Dimensions"},
                        {20, "PolyLines"},
                        {25, "Cut Planes"},
                        {27, "Camera Sets"},
                        {29, "Section Elements"},
                        {34, "Interior Elevations"},
                        {42, "Curtain Wall Accessories"},
                        {46, "Change Markers"},
                        {47, "Stair"},
                        {50, "StairStructure"},
                        {52, "RailingToprail"},
                        {61, "RailingBalusterSet"},
                        {67, "RailingHandrailConnection"},
                        {69, "RailingEndFinish"},
                        {0, ""},
                        {28, ""},
                        {70, ""}};
    for (const Row& row : rows)
        EXPECT_EQ (GS::UniString (row.name), table.GetExportName (static_cast<API_ElemTypeID> (row.id))) << row.id;

    // Every name is distinct and leads back to its own type.
    std::set<std::string> names;
    // Each name must map back to its own id. With 68 distinct names, that makes names and ids one
    // to one.
    for (API_ElemTypeID type : table.GetAllTypes ()) {
        const GS::UniString name = table.GetExportName (type);
        EXPECT_FALSE (name.IsEmpty ());
        names.insert (name.ToUtf8 ());
        EXPECT_EQ (type, table.GetTypeID (name));
    }
    EXPECT_EQ (68u, names.size ());
}

TEST (CategoriesSingletonTest, FindsTypesByNameIgnoringCase)
{
    const CategoriesSingleton& table = *CategoriesSingleton::Instance ();
    struct Case {
        const char* name;
        int id;
    };
    // "Stairs" gives 0 although "Stair" is id 47, and "Walls " with a trailing space gives 0, so
    // matching is exact apart from case.
    const Case cases[] = {{"walls", 1}, {"WALLS", 1},  {"curtain wall panels", 40}, {"Stairs", 0},
                          {"", 0},      {"Walls ", 0}, {"railingendfinish", 69},    {"Group", 0}};
    for (const Case& c : cases)
        EXPECT_EQ (c.id, table.GetTypeID (GS::UniString (c.name))) << c.name;
}

}  // namespace
