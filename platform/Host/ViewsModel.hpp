// The views area of the stand-in host's model: the current window, the 3D window's projection,
// settings and cutting planes, the plan zoom, the drawing area and the host's frame window.
#ifndef HOST_VIEWSMODEL_HPP
#define HOST_VIEWSMODEL_HPP

#include <vector>

#include "APIModelDefs.h"
#include "Sight.hpp"

namespace Host {

struct ViewsModel {
    API_WindowTypeID currentWindow = APIWind_3DModelID;
    API_Guid currentDatabase {};  // a layout's; null for the model's windows
    API_3DProjectionInfo projection;
    API_3DWindowInfo window3D;
    bool cutPlanesOn = false;
    std::vector<API_3DCutShapeType> cutShapes;
    API_Box zoom;
    double zoomAngle = 0.0;  // the plan's turn, radians
    int drawWidth = 640;
    int drawHeight = 480;

    double frameScaleFactor = 1.0;
    Modeler::Rect workArea {0.0, 0.0, 1600.0, 1000.0};
    int foregroundCount = 0;

    ViewsModel ();
};

// The 3D window's camera as the modeler sees it (draw area, zoom, view direction).
Modeler::Camera CurrentCamera (const ViewsModel& views);

}  // namespace Host

#endif
