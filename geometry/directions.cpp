#include "geometry/directions.h"

#include <cmath>

#include "geometry/sexagesimal.h"
#include "text/ascii.h"

namespace geometry {

std::string AzimuthToBearing(Extended azimuth) {
    if (azimuth < 0) {
        azimuth = std::fmod(azimuth, Extended{360});
        if (azimuth < 0) azimuth += 360;
    }
    // Each boundary belongs to the quadrant below it.
    if (azimuth <= 90) return DegreesToDms(4, azimuth) + "NE";
    if (azimuth <= 180) return DegreesToDms(4, 180 - azimuth) + "SE";
    if (azimuth <= 270) return DegreesToDms(4, azimuth - 180) + "SO";
    return DegreesToDms(4, 360 - azimuth) + "NO";
}

Extended BearingToAzimuth(std::string_view bearing) {
    const size_t letters = bearing.size() < 2 ? bearing.size() : 2;
    const std::string quadrant = ascii::Upper(bearing.substr(bearing.size() - letters));
    const Extended angle = bearing.size() < 3 ? 0 : DmsToDegrees(bearing.substr(0, bearing.size() - 2));

    if (quadrant == "SE") return 180 - angle;
    if (quadrant == "SO" || quadrant == "SW") return angle + 180;
    if (quadrant == "NO" || quadrant == "NW") return 360 - angle;
    return angle;
}

std::string DeflectionText(Extended azimuth, Extended previousAzimuth) {
    if (std::fabs(azimuth - previousAzimuth) > 180) {
        if (azimuth > previousAzimuth) {
            previousAzimuth += 360;
        } else if (previousAzimuth > azimuth) {
            azimuth += 360;
        }
    }
    const Extended turn = azimuth - previousAzimuth;
    return DegreesToDms(4, std::fabs(turn)) + (turn >= 0 ? "D" : "E");
}

Extended AzimuthBetween(Extended north1, Extended east1, Extended north2, Extended east2) {
    const Extended dE = east2 - east1;
    const Extended dN = north2 - north1;
    if (dE == 0) return dN < 0 ? 180 : 0;
    if (dN == 0) return dE > 0 ? 90 : 270;
    const Extended base = std::fabs(std::atan(dE / dN)) / kPi * 180;
    if (dE > 0) return dN > 0 ? base : 180 - base;
    return dN < 0 ? 180 + base : 360 - base;
}

Extended DistanceBetween(Extended north1, Extended east1, Extended north2, Extended east2) {
    const Extended dE = east1 - east2;
    const Extended dN = north1 - north2;
    return std::sqrt(dE * dE + dN * dN);
}

}  // namespace geometry
