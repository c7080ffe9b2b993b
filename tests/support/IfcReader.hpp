// Reads an IFC file with the independent reader (web-ifc, tests/peers/ifc-reader.js) and gives
// what it found: the schema, the spatial structure and the building elements with their GlobalIds.
#ifndef TESTS_SUPPORT_IFCREADER_HPP
#define TESTS_SUPPORT_IFCREADER_HPP

#include <chrono>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "PeerProcess.hpp"

namespace testsupport {

struct IfcProduct {
    std::string type;  // "IFCWALL", ...
    std::string globalId;
    std::string container;  // the storey's (or building's) name

    bool operator== (const IfcProduct& o) const
    {
        return type == o.type && globalId == o.globalId && container == o.container;
    }
};

struct IfcContents {
    bool opened = false;  // false: the reader could not open the file (error holds its words)
    std::string error;
    std::string schema;
    int projects = 0;
    int sites = 0;
    int buildings = 0;
    std::vector<std::string> storeys;
    std::vector<IfcProduct> products;
};

inline IfcContents ReadIfc (const std::string& path)
{
    IfcContents contents;
    PeerProcess reader ({NodeBinary (), PeersDir () + "/ifc-reader.js", path});
    if (!reader.WaitForLine ("{", std::chrono::seconds (60))) {
        contents.error = "the reader gave no contents";
        return contents;
    }
    const std::vector<std::string> lines = reader.Lines ();
    rapidjson::Document document;
    if (document.Parse (lines.back ().c_str ()).HasParseError () || !document.IsObject ()) {
        contents.error = "the reader's answer is no JSON object: " + lines.back ();
        return contents;
    }
    contents.opened = true;
    contents.schema = document["schema"].GetString ();
    contents.projects = document["projects"].GetInt ();
    contents.sites = document["sites"].GetInt ();
    contents.buildings = document["buildings"].GetInt ();
    for (const auto& storey : document["storeys"].GetArray ())
        contents.storeys.emplace_back (storey.GetString ());
    for (const auto& product : document["products"].GetArray ())
        contents.products.push_back ({product["type"].GetString (), product["globalId"].GetString (),
                                      product["container"].IsString () ? product["container"].GetString () : ""});
    return contents;
}

}  // namespace testsupport

#endif
