#include "GeneratedModel.hpp"

#include <vector>

#include "StandIn/Model.hpp"
#include "modelviews/CategoriesSingleton.hpp"

namespace bench {

void BuildModel (std::int64_t n)
{
    namespace Model = StandIn::Model;
    Model::Reset ();
    Model::SetGeoLocation (1.2, {12.0, -7.0, 2.5});
    const GS::Array<API_ElemTypeID> types = CategoriesSingleton::Instance ()->GetAllTypes ();
    std::vector<API_Guid> selected;
    for (std::int64_t i = 0; i < n; ++i) {
        Model::ElementSpec spec;
        spec.type = types[static_cast<GS::UIndex> (i % types.GetSize ())];
        // Element 12345, for example, lands at x = 45 * 2 = 90, y = (123 % 100) * 2 = 46 and z = 1
        // * 3 = 3.
        const double x = static_cast<double> (i % 100) * 2.0;
        const double y = static_cast<double> ((i / 100) % 100) * 2.0;
        const double z = static_cast<double> (i / 10000) * 3.0;
        spec.boxMin = {x, y, z};
        spec.boxMax = {x + 1.5, y + 1.5, z + 2.8};
        spec.shownIn3D = i % 3 != 0;
        const API_Guid guid = Model::AddElement (spec);
        if (i % 10 == 0)
            selected.push_back (guid);
    }
    Model::Select (selected);
    Model::SetCuttingPlanes ({true, {{0, 0, 1, -10}, {1, 0, 0, -150}}});
}

}  // namespace bench
