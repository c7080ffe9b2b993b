// Lists are written one record at a time; the text must be what writing the whole array gives.
#include <limits>

#include <gtest/gtest.h>

#include "JsonTestSupport.hpp"

namespace {

using Velmora::Json::Converter;

// A record that puts a raw double into its object itself, so the writer meets non-finite values.
struct RawNumber : JsonTest::BaseObject {
    double number = 0.0;
    void LoadFromJsonValue (const rapidjson::Value*) override {}
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool) const override
    {
        object->AddMember ("n", rapidjson::Value (number), *allocator);
        object->AddMember ("s", rapidjson::Value ("text", *allocator), *allocator);
    }
};

}  // namespace

TEST (ConverterListWrite, ListWithANonFiniteDoubleInOneRecordWritesNullThereOnly)
{
    GS::Array<RawNumber> records;
    records.SetSize (3);
    records[0].number = 0.5;
    records[1].number = std::numeric_limits<double>::infinity ();
    records[2].number = -2.0;
    EXPECT_EQ (JsonTest::Utf8 (Converter<RawNumber>::ToString (records)),
               R"([{"n":0.5,"s":"text"},{"n":null,"s":"text"},{"n":-2.0,"s":"text"}])");
}
