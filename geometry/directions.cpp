#include "geometry/directions.h"

#include <cmath>

#include "geometry/sexagesimal.h"
#include "text/ascii.h"

namespace geometry {

std::string_view QuadrantLetters(Quadrant quadrant) {
    switch (quadrant) {
        case Quadrant::SouthEast: return "SE";
        case Quadrant::SouthWest: return "SO";
        case Quadrant::NorthWest: return "NO";
        case Quadrant::NorthEast: break;
    }
    return "NE";
}

std::string_view SideLetter(Side side) { return side == Side::Right ? "D" : "E"; }

Extended AzimuthOfBearing(Extended angle, Quadrant quadrant) {
    switch (quadrant) {
        case Quadrant::SouthEast: return 180 - angle;
        case Quadrant::SouthWest: return angle + 180;
        case Quadrant::NorthWest: return 360 - angle;
        case Quadrant::NorthEast: break;
    }
    return angle;
}

namespace {

std::string BearingText(Extended angle, Quadrant quadrant) {
    return DegreesToDms(angle, kWholeSeconds) + std::string(QuadrantLetters(quadrant));
}

// The quadrant of a bearing's last two letters, in either case; "SW" and "NW"
// are read too, and anything else is NE.
Quadrant QuadrantOfLetters(std::string_view letters) {
    const std::string upper = ascii::Upper(letters);
    if (upper == "SE") return Quadrant::SouthEast;
    if (upper == "SO" || upper == "SW") return Quadrant::SouthWest;
    if (upper == "NO" || upper == "NW") return Quadrant::NorthWest;
    return Quadrant::NorthEast;
}

}  // namespace

std::string AzimuthToBearing(Extended azimuth) {
    if (azimuth < 0) {
        azimuth = std::fmod(azimuth, Extended{360});
        if (azimuth < 0) azimuth += 360;
    }
    // Each boundary belongs to the quadrant below it.
    if (azimuth <= 90) return BearingText(azimuth, Quadrant::NorthEast);
    if (azimuth <= 180) return BearingText(180 - azimuth, Quadrant::SouthEast);
    if (azimuth <= 270) return BearingText(azimuth - 180, Quadrant::SouthWest);
    return BearingText(360 - azimuth, Quadrant::NorthWest);
}

Extended BearingToAzimuth(std::string_view bearing) {
    const size_t letters = bearing.size() < 2 ? bearing.size() : 2;
    const Quadrant quadrant = QuadrantOfLetters(bearing.substr(bearing.size() - letters));
    const Extended angle = bearing.size() < 3 ? 0 : DmsToDegrees(bearing.substr(0, bearing.size() - 2));
    return AzimuthOfBearing(angle, quadrant);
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
    return DegreesToDms(std::fabs(turn), kWholeSeconds) + std::string(SideLetter(turn >= 0 ? Side::Right : Side::Left));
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
