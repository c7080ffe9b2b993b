/*
 * Keeps one shared provider of the survey-point frame, created under a mutex and dropped on a
 * document change. The frame, made of the survey point's offset and the rotation taken from the
 * geolocation's north, is read again from the host by each getter and conversion, so callers never
 * see a stale value. Points have the offset removed and are then turned; directions are only
 * turned.
 */
#include "srv_RotationProvider.hpp"

#include <cmath>

namespace velmora::services {

std::shared_ptr<RotationProvider> RotationProvider::instance;
std::mutex RotationProvider::instanceLock;

namespace {
constexpr double HalfPi = 1.5707963267948966;

// Turns (x, y) by the angle; an angle of exactly 0 leaves the point as it is.
Geometry::Coord3D Turn (const Geometry::Coord3D& v, double angle)
{
    if (angle == 0.0)
        return v;
    // The point is turned about the origin in the x-y plane; z is passed through to RotCoord3D
    // unchanged.
    return Geometry::RotCoord3D (Geometry::Coord3D (0.0, 0.0, 0.0), v, std::sin (angle), std::cos (angle));
}
}  // namespace

std::shared_ptr<RotationProvider> RotationProvider::getInstance ()
{
    // Always under the lock: ResetOnDocumentChange may empty the instance at any time.
    std::lock_guard<std::mutex> lock (instanceLock);
    if (!instance) {
        instance.reset (new RotationProvider ());
        // The frame is read as soon as the provider is made, so rotation holds a value before any
        // getter runs.
        instance->ResetRotation ();
    }
    return instance;
}

void RotationProvider::ResetOnDocumentChange ()
{
    std::lock_guard<std::mutex> lock (instanceLock);
    instance.reset ();
}

void RotationProvider::ResetRotation ()
{
    API_GeoLocation geoLocation {};
    ACAPI_GeoLocation_GetGeoLocation (&geoLocation);  // a refused query leaves the cleared record
    surveyOffset.x = geoLocation.placeInfo.surveyPointX;
    surveyOffset.y = geoLocation.placeInfo.surveyPointY;
    surveyOffset.z = geoLocation.placeInfo.surveyPointZ;
    // The rotation is half pi minus north: a north of half pi gives 0, and a north of pi gives
    // -half pi.
    rotation = (geoLocation.placeInfo.north - HalfPi) * -1.0;
}

double RotationProvider::GetRotation ()
{
    ResetRotation ();
    return rotation.Get ();
}

API_Coord3D RotationProvider::GetSPOffset ()
{
    ResetRotation ();
    return surveyOffset;
}

GS::Optional<API_Guid> RotationProvider::get_trackedSurveyPoint () const
{
    return trackedSurveyPoint;
}

API_LibPart RotationProvider::get_SurveyPointLibraryPart () const
{
    return API_LibPart {};
}

Geometry::Coord3D RotationProvider::HostToSurveyPoint (const Geometry::Coord3D& host)
{
    const API_Coord3D o = GetSPOffset ();
    // GetSPOffset has just reread the frame, so the rotation used here is fresh as well.
    return Turn (Geometry::Coord3D (host.x - o.x, host.y - o.y, host.z - o.z), rotation.Get ());
}

Geometry::Coord3D RotationProvider::HostToSurveyDirection (const Geometry::Coord3D& host)
{
    return Turn (host, GetRotation ());
}

Geometry::Coord3D RotationProvider::SurveyToHostPoint (const Geometry::Coord3D& survey)
{
    const API_Coord3D o = GetSPOffset ();
    // The turn is undone first and the offset added afterwards, the reverse order of
    // HostToSurveyPoint.
    const Geometry::Coord3D turned = Turn (survey, -rotation.Get ());
    return Geometry::Coord3D (turned.x + o.x, turned.y + o.y, turned.z + o.z);
}

Geometry::Coord3D RotationProvider::SurveyToHostDirection (const Geometry::Coord3D& survey)
{
    return Turn (survey, -GetRotation ());
}

}  // namespace velmora::services
