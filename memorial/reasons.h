#pragma once

#include <string_view>

namespace memorial {

// Why a stretch of a memorial could not be read (Não lido), or why a reading
// asks for the user's eye (Verificar). Each names the part that failed.
enum class Reason {
    // Not read.
    NoDirection,
    NotStraight,
    NoDistance,
    DeflectionAfterUnread,
    DegreesIllegible,
    MinutesIllegible,
    SecondsIllegible,
    AzimuthOver360,
    BearingWithoutQuadrant,
    BearingOver90,
    DeflectionWithoutSide,
    DeflectionOver360,
    DistanceIllegible,
    Tie,
    CoordinateIllegible,
    CoordinatesIncomplete,
    // Read, to be verified.
    ThousandsOrDecimal,
    RepairedTypo,
    LetterOForZero,
    OutOfScale,
    FirstLegDeflection,
    StatedCoordinatesDisagree,
    AngleBetweenSides,
    OldUnit,
    BeforeFirstVertex,
    NoUnit,
    SpaceForThousands,
};

// The reason as the user reads it, in Portuguese.
std::string_view ReasonText(Reason reason);

}  // namespace memorial
