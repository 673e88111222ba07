#pragma once

#include <string>
#include <string_view>

#include "geometry/extended.h"

namespace geometry {

// Azimuths are decimal degrees clockwise from north. A bearing text is the DMS
// angle from the north-south line with 4 decimals and its quadrant letters
// ("NE", "SE", "SO", "NO"; "SW" and "NW" are read too): 45.3015NE.
// A deflection text is the DMS turn from the previous leg followed by "D"
// (clockwise, to the right) or "E" (to the left): 12.3000D.

// The quadrant of a bearing, clockwise from north.
enum class Quadrant { NorthEast, SouthEast, SouthWest, NorthWest };

// The side a deflection turns to, seen along the previous leg.
enum class Side { Right, Left };

// The letters a bearing text ends with: "NE", "SE", "SO", "NO".
std::string_view QuadrantLetters(Quadrant quadrant);

// The letter a deflection text ends with: "D" or "E".
std::string_view SideLetter(Side side);

// The azimuth of a bearing: its angle from the north-south line in its quadrant.
Extended AzimuthOfBearing(Extended angle, Quadrant quadrant);

// A negative azimuth is first brought into 0..360 by whole turns; one above
// 360 gives a negative angle in "NO" (370 is -10.0000NO).
std::string AzimuthToBearing(Extended azimuth);

// Never fails: an angle that is no number counts as 0, unknown letters as "NE".
Extended BearingToAzimuth(std::string_view bearing);

// The turn from the previous leg's azimuth to this leg's, the short way round.
std::string DeflectionText(Extended azimuth, Extended previousAzimuth);

// Azimuth (0..360) of the direction from point 1 to point 2.
Extended AzimuthBetween(Extended north1, Extended east1, Extended north2, Extended east2);

Extended DistanceBetween(Extended north1, Extended east1, Extended north2, Extended east2);

}  // namespace geometry
