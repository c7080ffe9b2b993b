// Script values, the counted reference with its class-testing cast, and the scripted engine a
// test uses as a page.
#include <gtest/gtest.h>

#include <string>

#include "JSValues.hpp"
#include "ScriptedEngine.hpp"

namespace {

// Its destructor bumps the caller's counter, so a test sees exactly when the last reference frees
// the object; the counter must outlive every reference to it.
class Tracked : public JS::Base {
public:
    explicit Tracked (int* counter) : deletions (counter) {}
    ~Tracked () override { ++*deletions; }

private:
    int* deletions;
};

// Runs the action and returns the message of an E it throws; an exception of any other type passes
// on out, and a quiet run gives a marker text that fails the comparison visibly.
template <typename E, typename F>
std::string RaisedMessage (F&& action)
{
    try {
        action ();
    } catch (const E& e) {
        return e.GetMessage ();
    }
    return "(nothing raised)";
}

// The cast shares the one count: two references give 2, dropping base leaves same holding the
// object, so nothing is deleted until the block ends and the count reaches zero.
TEST (RefTest, CastsKeepOneCountAndDeleteTheObjectWithTheLastReference)
{
    int deletions = 0;
    {
        GS::Ref<JS::Base> base (new Tracked (&deletions));
        GS::Ref<Tracked> same = GS::DynamicCast<Tracked> (base);
        EXPECT_EQ (same.GetPtr (), base.GetPtr ());
        EXPECT_EQ (base.GetRefCount (), 2);
        base = GS::Ref<JS::Base> ();
        EXPECT_EQ (deletions, 0);
    }
    EXPECT_EQ (deletions, 1);
}

TEST (RefTest, BadCastAndNullDereferenceRaiseHostExceptions)
{
    const GS::Ref<JS::Base> array (new JS::Array ());
    const GS::Ref<JS::Base> value (new JS::Value (3));
    const GS::Ref<JS::Base> empty;

    // A cast to the wrong class raises ClassCastException rather than giving an empty reference.
    EXPECT_EQ (RaisedMessage<GS::ClassCastException> ([&] { GS::DynamicCast<JS::Value> (array); }), "Bad cast.");
    EXPECT_EQ (RaisedMessage<GS::ClassCastException> ([&] { GS::DynamicCast<JS::Array> (value); }), "Bad cast.");
    EXPECT_TRUE (GS::DynamicCast<JS::Value> (empty).IsNull ());  // empty casts to empty
    // The empty cast succeeds, and only the dereference through it raises.
    EXPECT_EQ (RaisedMessage<GS::NullReferenceException> ([&] { GS::DynamicCast<JS::Array> (empty)->GetItemArray (); }),
               "Null reference.");

    // Both belong to the host's general family of exceptions.
    EXPECT_THROW (GS::DynamicCast<JS::Value> (array), GS::GeneralException);
    EXPECT_THROW (*GS::Ref<JS::Value> (), GS::GeneralException);
}

TEST (JSValueTest, ValuesKeepTheirTypeAndDefaultToUndefined)
{
    EXPECT_EQ (JS::Value ().GetType (), JS::Value::UNDEFINED);
    EXPECT_EQ (JS::Value (-7).GetType (), JS::Value::INTEGER);
    EXPECT_EQ (JS::Value (-7).GetInteger (), -7);
    EXPECT_EQ (JS::Value ("text").GetType (), JS::Value::STRING);
    EXPECT_EQ (JS::Value (GS::UniString ("text")).GetString (), GS::UniString ("text"));
    EXPECT_EQ (JS::Value (true).GetType (), JS::Value::BOOL);
    EXPECT_EQ (JS::Value (2.5).GetType (), JS::Value::DOUBLE);
    // Asking a double for its integer gives 0, not 2.5 truncated to 2, so callers must check the
    // type first.
    EXPECT_EQ (JS::Value (2.5).GetInteger (), 0);  // a double is not an integer
    EXPECT_EQ (JS::Value::Null ()->GetType (), JS::Value::NULLVALUE);
    // Pins the numbers of the type enumerators, so reordering that enum fails here.
    EXPECT_EQ (JS::Value::INTEGER, 2);
    EXPECT_EQ (JS::Value::STRING, 5);
}

TEST (JSObjectTest, ItemsKeepTheirOrderAndALaterItemOfTheSameNameReplaces)
{
    JS::Object object ("ACAPI");
    // The function goes in under its own name "b"; the later value "b" replaces it where it
    // stands, so the table holds two items with "b" still first.
    object.AddItem (
        GS::Ref<JS::Function> (new JS::Function ("b", [] (GS::Ref<JS::Base>) { return GS::Ref<JS::Base> (); })));
    object.AddItem ("a", GS::Ref<JS::Base> (new JS::Value (1)));
    object.AddItem ("b", GS::Ref<JS::Base> (new JS::Value (2)));
    ASSERT_EQ (object.GetItemTable ().size (), 2u);
    EXPECT_EQ (object.GetItemTable ()[0].first, GS::UniString ("b"));
    EXPECT_EQ (GS::DynamicCast<JS::Value> (object.GetItem ("b"))->GetInteger (), 2);
    EXPECT_TRUE (object.GetItem ("missing").IsNull ());
}

TEST (ScriptedEngineTest, APageCallsRegisteredFunctionsByNameAndSurvivesWhatTheyThrow)
{
    StandIn::ScriptedEngine engine;
    // The raw object is handed to the counted reference in RegisterObject's argument, which then
    // owns it; it must not be deleted here.
    auto* object = new JS::Object ("ACAPI");
    object->AddItem (
        GS::Ref<JS::Function> (new JS::Function ("echo", [] (GS::Ref<JS::Base> argument) { return argument; })));
    object->AddItem (GS::Ref<JS::Function> (new JS::Function (
        "boom", [] (GS::Ref<JS::Base>) -> GS::Ref<JS::Base> { throw GS::GeneralException ("went wrong"); })));
    engine.RegisterObject (GS::Ref<JS::Object> (object));

    EXPECT_TRUE (engine.Call ("ACAPI", "echo", new JS::Value ("hi")).IsText ("hi"));
    // A call with no argument passes an empty reference, and echo returns it as no value.
    EXPECT_TRUE (engine.Call ("ACAPI", "echo").IsNoValue ());
    // The engine catches what the function throws and reports its message instead of letting it
    // reach the test.
    const StandIn::CallOutcome thrown = engine.Call ("ACAPI", "boom");
    EXPECT_TRUE (thrown.escaped);
    EXPECT_EQ (thrown.escapedWhat, "went wrong");
    EXPECT_FALSE (engine.Call ("ACAPI", "absent").found);
    EXPECT_FALSE (engine.Call ("Other", "echo").found);
    EXPECT_EQ (engine.FunctionNames ("ACAPI"), (std::vector<std::string> {"echo", "boom"}));

    // LoadedUrls records only LoadURL, not Navigate, while GetURL follows whichever came last.
    engine.LoadURL ("https://a.example/one");
    engine.Navigate ("https://b.example/two");
    EXPECT_EQ (engine.GetURL (), GS::UniString ("https://b.example/two"));
    EXPECT_EQ (engine.LoadedUrls (), (std::vector<std::string> {"https://a.example/one"}));
    EXPECT_TRUE (engine.Call ("ACAPI", "echo", new JS::Value (4)).IsInteger (4));  // objects survive navigation
}

}  // namespace
