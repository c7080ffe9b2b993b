// Undoable commands and the first function that changes elements: deleting works only inside a
// command, deletes all or nothing, and leaves no trace of the element in lists, indexes or the
// selection.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"

namespace {

namespace Model = StandIn::Model;

// A GUID that none of the fixture's elements has, used where a case names index -1.
const API_Guid Unknown = APIGuidFromString ("D2F6A1B4-07C3-4E59-A8B0-93C1D2E3F405");

// Creates four elements, alternately walls and slabs, and selects all of them. Each delete case
// can then check what is left in the element list, the selection and the IFC indexes.
class ModelCommandsTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::Reset ();
        StandIn::ClearJournal ();
        StandIn::ClearFailures ();
        for (int i = 0; i < 4; ++i) {
            Model::ElementSpec spec;
            // Even indexes are walls and odd ones slabs, so 0 and 2 are walls and 1 and 3 slabs.
            spec.type = i % 2 == 0 ? API_WallID : API_SlabID;
            elements.push_back (Model::AddElement (spec));
        }
        // Selected in creation order, 0 to 3. The selection check sorts the indexes it expects for
        // this reason.
        Model::Select (elements);
    }
    void TearDown () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
    }

    // Asks for API_ZombieElemID to list elements of every type. They come grouped by type, walls
    // before slabs, each group in creation order, so the untouched fixture lists 0, 2, 1, 3.
    static std::vector<API_Guid> AllElements ()
    {
        GS::Array<API_Guid> list;
        EXPECT_EQ (NoError, ACAPI_Element_GetElemList (API_ElemType (API_ZombieElemID), &list, 0, APINULLGuid));
        return std::vector<API_Guid> (list.begin (), list.end ());
    }

    std::vector<API_Guid> elements;  // walls 0 and 2, slabs 1 and 3
};

TEST_F (ModelCommandsTest, ACommandRunsAtOnceUnderItsNameAndAnswersItsResult)
{
    int runs = 0;
    // The body runs inside the call, so runs is already 1 when the call returns. A body that
    // cancels still counts as a command run under its name.
    EXPECT_EQ (APIERR_CANCEL, ACAPI_CallUndoableCommand ("Place marker", [&runs] {
                   ++runs;
                   return APIERR_CANCEL;
               }));
    EXPECT_EQ (1, runs);
    EXPECT_EQ (NoError, ACAPI_CallUndoableCommand ("Remove markers", [] { return NoError; }));
    EXPECT_EQ ((std::vector<std::string> {"Place marker", "Remove markers"}), Model::UndoableCommands ());
    EXPECT_EQ ((std::vector<std::string> {"ACAPI_CallUndoableCommand Place marker",
                                          "ACAPI_CallUndoableCommand Remove markers"}),
               StandIn::Journal ());
}

// A command is refused, and its body never runs, inside another command, off the main thread,
// and when a test makes the host fail it.
TEST_F (ModelCommandsTest, RefusedCommandsRunNothing)
{
    bool innerRan = false;
    GSErrCode inner = NoError;
    // Only the inner call is refused. The outer body goes on and returns NoError, so the outer
    // command succeeds.
    EXPECT_EQ (NoError, ACAPI_CallUndoableCommand ("Outer", [&] {
                   inner = ACAPI_CallUndoableCommand ("Inner", [&innerRan] {
                       innerRan = true;
                       return NoError;
                   });
                   return NoError;
               }));
    EXPECT_EQ (APIERR_REFUSEDCMD, inner);

    bool workerRan = false;
    GSErrCode fromWorker = NoError;
    // Joined before the checks, so workerRan and fromWorker are read only after the thread has
    // finished.
    std::thread worker ([&] {
        fromWorker = ACAPI_CallUndoableCommand ("From a worker", [&workerRan] {
            workerRan = true;
            return NoError;
        });
    });
    worker.join ();
    EXPECT_EQ (APIERR_REFUSEDCMD, fromWorker);

    // The injected failure is used up by the next command call. The body is not run and the call
    // answers the injected code.
    StandIn::FailCall ("ACAPI_CallUndoableCommand", APIERR_GENERAL);
    bool failedRan = false;
    EXPECT_EQ (APIERR_GENERAL, ACAPI_CallUndoableCommand ("Failing", [&failedRan] {
                   failedRan = true;
                   return NoError;
               }));

    EXPECT_FALSE (innerRan);
    EXPECT_FALSE (workerRan);
    EXPECT_FALSE (failedRan);
    // Refused and failed commands are journalled but not recorded as run; only Outer is.
    EXPECT_EQ ((std::vector<std::string> {"Outer"}), Model::UndoableCommands ());
    EXPECT_EQ (
        (std::vector<std::string> {"ACAPI_CallUndoableCommand Outer", "ACAPI_CallUndoableCommand Inner -> refused",
                                   "ACAPI_CallUndoableCommand From a worker -> refused",
                                   "ACAPI_CallUndoableCommand Failing -> failed"}),
        StandIn::Journal ());
    // The refusals left no command open: deleting outside one still fails.
    EXPECT_EQ (APIERR_NEEDSUNDOSCOPE, ACAPI_Element_Delete ({elements[0]}));
}

// One delete call. left lists the elements expected to remain, by fixture index, in the order the
// element list gives them.
struct DeleteCase {
    const char* name;
    bool inCommand;
    std::vector<int> toDelete;  // indexes of the fixture's elements; -1 is a GUID no element has
    GSErrCode expected;
    std::vector<int> left;
};

// Makes gtest print only the case name when a case fails.
void PrintTo (const DeleteCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModelDeleteTest : public ModelCommandsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P (ModelDeleteTest, DeletesAllOrNothing)
{
    const DeleteCase& c = GetParam ();
    GS::Array<API_Guid> toDelete;
    for (int i : c.toDelete)
        toDelete.Push (i < 0 ? Unknown : elements[static_cast<std::size_t> (i)]);
    GSErrCode result = NoError;
    // The delete's code is caught in result and also returned as the command's own result. The
    // command call's return is not checked.
    if (c.inCommand)
        ACAPI_CallUndoableCommand ("Delete", [&] { return result = ACAPI_Element_Delete (toDelete); });
    else
        result = ACAPI_Element_Delete (toDelete);
    EXPECT_EQ (c.expected, result);

    std::vector<API_Guid> left;
    for (int i : c.left)
        left.push_back (elements[static_cast<std::size_t> (i)]);
    // For example, Some deletes 1 and 2, leaving wall 0 and then slab 3. AnUnknownAmongThem leaves
    // all four: element 0 survives because the whole delete is refused.
    EXPECT_EQ (left, AllElements ());  // types in order, each in creation order
    std::vector<int> selectedLeft = c.left;
    // For example, the untouched list 0, 2, 1, 3 becomes 0, 1, 2, 3, the order of the selection.
    std::sort (selectedLeft.begin (), selectedLeft.end ());  // the fixture selected in creation order
    std::vector<API_Guid> selection;
    for (int i : selectedLeft)
        selection.push_back (elements[static_cast<std::size_t> (i)]);
    EXPECT_EQ (selection, Model::Selection ());
    EXPECT_EQ (left.size (), Model::ElementCount ());

    std::vector<API_Guid> deleted;
    // Every recorded change must be a deletion under the command named Delete. Refused deletes
    // record none.
    for (const Model::ElementChange& change : Model::ElementChanges ()) {
        EXPECT_EQ (Model::ElementChange::Kind::Deleted, change.kind);
        EXPECT_EQ ("Delete", change.command);
        deleted.push_back (change.element);
    }
    for (const API_Guid& guid : elements) {
        const bool isLeft = std::find (left.begin (), left.end (), guid) != left.end ();
        EXPECT_EQ (isLeft, std::find (deleted.begin (), deleted.end (), guid) == deleted.end ());
        API_Guid ifcId {};
        // An element made from a default spec is its own IFC identifier, so its GUID is also
        // looked up as an IFC identifier. Both lookups must fail once it is deleted.
        EXPECT_EQ (isLeft ? NoError : APIERR_BADID, ACAPI_Element_GetIFCIdentifier (guid, &ifcId, nullptr));
        GS::Array<API_Guid> byIfc;
        EXPECT_EQ (isLeft ? NoError : APIERR_BADID, ACAPI_Element_GetElemListByIFCIdentifier (&guid, nullptr, &byIfc));
    }
}

// OneNamedTwice shows that a GUID repeated in the list is deleted once without error. NoneNamed
// succeeds and changes nothing.
INSTANTIATE_TEST_SUITE_P (
    Cases, ModelDeleteTest,
    ::testing::Values (DeleteCase {"OutsideACommand", false, {1}, APIERR_NEEDSUNDOSCOPE, {0, 2, 1, 3}},
                       DeleteCase {"Some", true, {1, 2}, NoError, {0, 3}},
                       DeleteCase {"Every", true, {3, 2, 1, 0}, NoError, {}},
                       DeleteCase {"AnUnknownAmongThem", true, {0, -1}, APIERR_BADID, {0, 2, 1, 3}},
                       DeleteCase {"OneNamedTwice", true, {2, 2}, NoError, {0, 1, 3}},
                       DeleteCase {"NoneNamed", true, {}, NoError, {0, 2, 1, 3}}),
    [] (const ::testing::TestParamInfo<DeleteCase>& param) { return std::string (param.param.name); });

// Elements that share an IFC identifier stay listed, oldest first, whichever of them goes; and a
// deleted element's GUID may be given to a new one.
TEST_F (ModelCommandsTest, DeletingAnElementLeavesItsIfcIdentifierToTheOthers)
{
    // Drops the fixture's four elements, so only the holders created here share the identifier.
    Model::Reset ();
    const API_Guid shared = APIGuidFromString ("0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C");
    std::vector<API_Guid> holders;
    for (int i = 0; i < 4; ++i) {
        Model::ElementSpec spec;
        spec.ifcId = shared;
        holders.push_back (Model::AddElement (spec));
    }
    // The lookup's code is ignored, so an identifier held by no element reads as an empty list.
    const auto listed = [&shared] {
        GS::Array<API_Guid> found;
        ACAPI_Element_GetElemListByIFCIdentifier (&shared, nullptr, &found);
        return std::vector<API_Guid> (found.begin (), found.end ());
    };
    // Deleting needs a command, so each removal runs inside one.
    const auto remove = [] (const API_Guid& guid) {
        return ACAPI_CallUndoableCommand ("Delete", [&guid] { return ACAPI_Element_Delete ({guid}); });
    };

    ASSERT_EQ (NoError, remove (holders[0]));  // the first
    EXPECT_EQ ((std::vector<API_Guid> {holders[1], holders[2], holders[3]}), listed ());
    ASSERT_EQ (NoError, remove (holders[2]));  // one in the middle
    EXPECT_EQ ((std::vector<API_Guid> {holders[1], holders[3]}), listed ());
    ASSERT_EQ (NoError, remove (holders[3]));  // the last: a new holder follows the one left
    Model::ElementSpec again;
    again.guid = holders[3];
    again.ifcId = shared;
    // The deleted element's GUID is accepted again, and the new element is listed after the
    // surviving holder, not where the old one stood.
    EXPECT_EQ (holders[3], Model::AddElement (again));
    EXPECT_EQ ((std::vector<API_Guid> {holders[1], holders[3]}), listed ());
    ASSERT_EQ (NoError, remove (holders[1]));
    ASSERT_EQ (NoError, remove (holders[3]));
    EXPECT_TRUE (listed ().empty ());

    // An element that was its own IFC identifier, then shared it, is found alone once the other
    // holder is gone.
    const API_Guid own = Model::AddElement (Model::ElementSpec ());
    Model::ElementSpec sharer;
    sharer.ifcId = own;
    const API_Guid other = Model::AddElement (sharer);
    // Only the sharer is removed. The lookup must then find the original element alone.
    ASSERT_EQ (NoError, remove (other));
    GS::Array<API_Guid> found;
    ASSERT_EQ (NoError, ACAPI_Element_GetElemListByIFCIdentifier (&own, nullptr, &found));
    EXPECT_EQ ((GS::Array<API_Guid> {own}), found);
}

}  // namespace
