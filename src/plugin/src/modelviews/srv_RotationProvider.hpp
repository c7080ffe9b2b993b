// The survey-point frame: positions and directions exchanged with the service are relative to
// the project's survey point and turned by the survey rotation r (read from the geolocation).
#ifndef VELMORA_SERVICES_ROTATIONPROVIDER_HPP
#define VELMORA_SERVICES_ROTATIONPROVIDER_HPP

#include <memory>
#include <mutex>

#include "ACAPinc.h"
#include "Geometry.hpp"
#include "Optional.hpp"

namespace velmora::services {

class RotationProvider {
public:
    // The one provider; made, and the frame read, on first use and after a document change.
    static std::shared_ptr<RotationProvider> getInstance ();
    // Forgets the provider (the project changed); the next getInstance reads the frame afresh.
    static void ResetOnDocumentChange ();

    // Reads the frame from the host now.
    void ResetRotation ();
    // Each reads the frame again, so a changed survey point or geolocation counts at once.
    double GetRotation ();
    API_Coord3D GetSPOffset ();

    GS::Optional<API_Guid> get_trackedSurveyPoint () const;  // always empty
    API_LibPart get_SurveyPointLibraryPart () const;         // always index 0

    // The conversions, with the frame read afresh. Host to survey: subtract the offset, then turn
    // (x, y) by r; survey to host: turn by -r, then add the offset. Directions are only turned.
    Geometry::Coord3D HostToSurveyPoint (const Geometry::Coord3D& host);
    Geometry::Coord3D HostToSurveyDirection (const Geometry::Coord3D& host);
    Geometry::Coord3D SurveyToHostPoint (const Geometry::Coord3D& survey);
    Geometry::Coord3D SurveyToHostDirection (const Geometry::Coord3D& survey);

private:
    RotationProvider () = default;

    GS::Optional<double> rotation;
    API_Coord3D surveyOffset;
    GS::Optional<API_Guid> trackedSurveyPoint;

    static std::shared_ptr<RotationProvider> instance;
    static std::mutex instanceLock;
};

}  // namespace velmora::services

#endif
