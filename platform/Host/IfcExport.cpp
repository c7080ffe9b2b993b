/*
 * Writes an IFC4 STEP file for a chosen set of model elements, and picks the elements that a
 * subset covers. StepWriter numbers entities in order of Add, so each entity is added after those
 * it refers to. The order is shared origin, context and units, then project, site and building
 * with their aggregations, a storey per story, then each element's placement, box shape and
 * product, and last the containment relationships. The file is opened only after the whole DATA
 * section is built. Non-element entities get fresh random GlobalIds on each write, and products
 * use their element's ifcId.
 */
#include "IfcExport.hpp"

#include <cstdio>
#include <cstring>
#include <map>
#include <fstream>
#include <random>
#include <sstream>

#include "IfcGuid.hpp"

namespace Host {

namespace {

// A new GlobalId for the entities that are no element (project, site, building, storeys).
std::string NewIfcGuid (std::mt19937_64& random)
{
    // Each byte keeps the low 8 bits of one 64-bit draw.
    std::array<std::uint8_t, 16> bytes;
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t> (random ());
    return CompressIfcGuid (bytes);
}

// A STEP string: quotes and backslashes doubled, anything outside printable ASCII as \X2\ UTF-16
// units \X0\ (the text is UTF-8).
std::string StepText (const std::string& utf8)
{
    std::string out = "'";
    const GS::UniString uni (utf8.c_str (), CC_UTF8);
    const std::u16string units = uni.ToUtf16 ();
    for (std::size_t i = 0; i < units.size ();) {
        const char16_t u = units[i];
        if (u >= 0x20 && u < 0x7F) {
            if (u == '\'' || u == '\\')
                out += static_cast<char> (u);
            out += static_cast<char> (u);
            ++i;
            continue;
        }
        out += "\\X2\\";
        for (; i < units.size () && !(units[i] >= 0x20 && units[i] < 0x7F); ++i) {
            char hex[5];
            std::snprintf (hex, sizeof hex, "%04X", static_cast<unsigned> (units[i]));
            out += hex;
        }
        out += "\\X0\\";
    }
    return out + "'";
}

// Fixed notation with six decimals, never an exponent: 2.5 gives "2.500000".
std::string Real (double value)
{
    char text[40];
    std::snprintf (text, sizeof text, "%.6f", value);
    return text;
}

const char* EntityOf (API_ElemTypeID type)
{
    // Types not listed are written as IFCBUILDINGELEMENTPROXY.
    switch (type) {
    case API_WallID:
        return "IFCWALL";
    case API_ColumnID:
        return "IFCCOLUMN";
    case API_BeamID:
        return "IFCBEAM";
    case API_SlabID:
        return "IFCSLAB";
    case API_RoofID:
        return "IFCROOF";
    default:
        return "IFCBUILDINGELEMENTPROXY";
    }
}

class StepWriter {
public:
    // Ids start at 1 and grow by one per Add; the answer is the new entity's id.
    int Add (const std::string& entity)
    {
        data << '#' << ++last << '=' << entity << ";\n";
        return last;
    }
    static std::string Ref (int id) { return "#" + std::to_string (id); }
    // {3,7} gives "(#3,#7)" and an empty list gives "()".
    static std::string List (const std::vector<int>& ids)
    {
        std::string text = "(";
        for (std::size_t i = 0; i < ids.size (); ++i)
            text += (i == 0 ? "" : ",") + Ref (ids[i]);
        return text + ")";
    }
    std::string Data () const { return data.str (); }

private:
    std::ostringstream data;
    int last = 0;
};

}  // namespace

std::string IfcGuidText (const API_Guid& guid)
{
    std::array<std::uint8_t, 16> bytes;
    // Takes the guid's raw bytes in memory order.
    std::memcpy (bytes.data (), &guid, sizeof guid);
    return CompressIfcGuid (bytes);
}

bool IfcSubsetElements (const ModelState& model, GS::Int32 subSet, std::vector<Slot>* elements)
{
    // An unsupported subset answers false and leaves elements untouched.
    if (subSet != API_IFCSubSet_ShownInCurrentWindow && subSet != API_IFCSubSet_EntireModel)
        return false;
    // The shownIn3D filter applies only when the current window is the 3D model; shown-in-window
    // from any other window takes every element. The order follows ByType grouping.
    const bool onlyShownIn3D = subSet == API_IFCSubSet_ShownInCurrentWindow && model.currentWindow == APIWind_3DModelID;
    elements->clear ();
    for (const auto& entry : model.elements.ByType ())
        for (const TypeEntry& element : entry.second)
            if (!onlyShownIn3D || model.elements.At (element.slot).shownIn3D)
                elements->push_back (element.slot);
    return true;
}

bool WriteIfcFile (const std::string& path, const ModelState& model, const std::vector<Slot>& elements)
{
    // Seeded anew on each write, so the project, site, building, storey and relationship GlobalIds
    // differ between writes.
    std::mt19937_64 random (std::random_device {}());
    StepWriter w;
    const int origin = w.Add ("IFCCARTESIANPOINT((0.,0.,0.))");
    const int placement3D = w.Add ("IFCAXIS2PLACEMENT3D(" + StepWriter::Ref (origin) + ",$,$)");
    const int context =
        w.Add ("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05," + StepWriter::Ref (placement3D) + ",$)");
    const int metre = w.Add ("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
    const int units = w.Add ("IFCUNITASSIGNMENT(" + StepWriter::List ({metre}) + ")");
    const int project = w.Add ("IFCPROJECT('" + NewIfcGuid (random) + "',$,'Project',$,$,$,$," +
                               StepWriter::List ({context}) + "," + StepWriter::Ref (units) + ")");
    const int sitePlacement = w.Add ("IFCLOCALPLACEMENT($," + StepWriter::Ref (placement3D) + ")");
    const int site = w.Add ("IFCSITE('" + NewIfcGuid (random) + "',$,'Site',$,$," + StepWriter::Ref (sitePlacement) +
                            ",$,$,.ELEMENT.,$,$,$,$,$)");
    const int buildingPlacement =
        w.Add ("IFCLOCALPLACEMENT(" + StepWriter::Ref (sitePlacement) + "," + StepWriter::Ref (placement3D) + ")");
    const int building = w.Add ("IFCBUILDING('" + NewIfcGuid (random) + "',$,'Building',$,$," +
                                StepWriter::Ref (buildingPlacement) + ",$,$,.ELEMENT.,$,$,$)");
    w.Add ("IFCRELAGGREGATES('" + NewIfcGuid (random) + "',$,$,$," + StepWriter::Ref (project) + "," +
           StepWriter::List ({site}) + ")");
    w.Add ("IFCRELAGGREGATES('" + NewIfcGuid (random) + "',$,$,$," + StepWriter::Ref (site) + "," +
           StepWriter::List ({building}) + ")");

    // A storey per story; elements of a story the project does not list stand in the building.
    struct Storey {
        int entity;
        int placement;
        double level;
    };
    std::map<short, Storey> storeys;  // by story index
    std::vector<int> storeyIds;
    for (const API_StoryType& story : model.stories) {
        const int point = w.Add ("IFCCARTESIANPOINT((0.,0.," + Real (story.level) + "))");
        const int axes = w.Add ("IFCAXIS2PLACEMENT3D(" + StepWriter::Ref (point) + ",$,$)");
        const int placement =
            w.Add ("IFCLOCALPLACEMENT(" + StepWriter::Ref (buildingPlacement) + "," + StepWriter::Ref (axes) + ")");
        // Stops at the first NUL or at the array's end, whichever comes first.
        const std::string name (story.uName, strnlen (story.uName, sizeof story.uName));
        const int storey = w.Add ("IFCBUILDINGSTOREY('" + NewIfcGuid (random) + "',$," + StepText (name) + ",$,$," +
                                  StepWriter::Ref (placement) + ",$,$,.ELEMENT.," + Real (story.level) + ")");
        storeys[story.index] = {storey, placement, story.level};
        storeyIds.push_back (storey);
    }
    // Left out when there are no stories, so no empty list is written.
    if (!storeyIds.empty ())
        w.Add ("IFCRELAGGREGATES('" + NewIfcGuid (random) + "',$,$,$," + StepWriter::Ref (building) + "," +
               StepWriter::List (storeyIds) + ")");

    std::map<int, std::vector<int>> contained;  // spatial element -> its products
    for (const Slot slot : elements) {
        const ModelElement& e = model.elements.At (slot);
        const auto storey = storeys.find (e.story);
        const bool inStorey = storey != storeys.end ();
        // An element whose story is missing from model.stories is placed relative to the building
        // at level 0.
        const int parentPlacement = inStorey ? storey->second.placement : buildingPlacement;
        const double storeyLevel = inStorey ? storey->second.level : 0.0;
        // ObjectType holds the host's type number. The element's placement is its box's lowest corner (relative to its storey), its shape the
        // box itself.
        const int corner = w.Add ("IFCCARTESIANPOINT((" + Real (e.boxMin.x) + "," + Real (e.boxMin.y) + "," +
                                  Real (e.boxMin.z - storeyLevel) + "))");
        // The corner's z is relative to the storey: box min z 3.5 on a storey at level 3.0 gives
        // 0.5.
        const int axes = w.Add ("IFCAXIS2PLACEMENT3D(" + StepWriter::Ref (corner) + ",$,$)");
        const int placement =
            w.Add ("IFCLOCALPLACEMENT(" + StepWriter::Ref (parentPlacement) + "," + StepWriter::Ref (axes) + ")");
        // The box starts at its own origin because the element's placement already moves it to the
        // corner.
        const int boxCorner = w.Add ("IFCCARTESIANPOINT((0.,0.,0.))");
        // The box's sizes are max minus min on each axis, so x from 1 to 5 gives 4.
        const int box = w.Add ("IFCBOUNDINGBOX(" + StepWriter::Ref (boxCorner) + "," + Real (e.boxMax.x - e.boxMin.x) +
                               "," + Real (e.boxMax.y - e.boxMin.y) + "," + Real (e.boxMax.z - e.boxMin.z) + ")");
        const int representation = w.Add ("IFCSHAPEREPRESENTATION(" + StepWriter::Ref (context) +
                                          ",'Box','BoundingBox'," + StepWriter::List ({box}) + ")");
        const int shape = w.Add ("IFCPRODUCTDEFINITIONSHAPE($,$," + StepWriter::List ({representation}) + ")");
        // ObjectType is the numeric type as STEP text, so type 5 is written '5'.
        const int product = w.Add (std::string (EntityOf (e.type)) + "('" + IfcGuidText (e.ifcId) + "',$,$,$," +
                                   StepText (std::to_string (e.type)) + "," + StepWriter::Ref (placement) + "," +
                                   StepWriter::Ref (shape) + ",$,$)");
        // Products are grouped by their storey, or by the building, and the map writes the groups
        // in order of parent entity id.
        contained[inStorey ? storey->second.entity : building].push_back (product);
    }
    for (const auto& entry : contained)
        w.Add ("IFCRELCONTAINEDINSPATIALSTRUCTURE('" + NewIfcGuid (random) + "',$,$,$," +
               StepWriter::List (entry.second) + "," + StepWriter::Ref (entry.first) + ")");

    // Truncates any existing file at the path.
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Only the part after the last '/' is the name, so a path without '/' is kept whole.
    const std::size_t slash = path.find_last_of ('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr (slash + 1);
    // FILE_NAME carries a fixed time stamp text rather than the current time.
    out << "ISO-10303-21;\nHEADER;\n"
        << "FILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),'2;1');\n"
        << "FILE_NAME(" << StepText (fileName) << ",'1970-01-01T00:00:00',(''),(''),'addon-host','addon-host','');\n"
        << "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
        << w.Data () << "ENDSEC;\nEND-ISO-10303-21;\n";
    out.close ();
    // Closing flushes the data. If the flush or any write failed, the partial file is removed and
    // the answer is false.
    if (!out) {
        std::remove (path.c_str ());
        return false;
    }
    return true;
}

}  // namespace Host
