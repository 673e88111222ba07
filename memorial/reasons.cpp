#include "memorial/reasons.h"

#include <utility>

namespace memorial {

namespace {

constexpr std::pair<Reason, std::string_view> kTexts[] = {
    {Reason::NoDirection, "trecho sem azimute nem rumo"},
    {Reason::NotStraight, "trecho curvo ou por acidente natural: não é um lado reto"},
    {Reason::NoDistance, "trecho sem distância"},
    {Reason::DeflectionAfterUnread, "deflexão depois de um trecho não lido: falta o azimute do lado anterior"},
    {Reason::DegreesIllegible, "graus ilegíveis"},
    {Reason::MinutesIllegible, "minutos ilegíveis"},
    {Reason::SecondsIllegible, "segundos ilegíveis"},
    {Reason::AzimuthOver360, "azimute acima de 360°"},
    {Reason::BearingWithoutQuadrant, "rumo sem quadrante"},
    {Reason::BearingOver90, "rumo acima de 90°"},
    {Reason::DeflectionWithoutSide, "deflexão sem lado (à direita ou à esquerda)"},
    {Reason::DeflectionOver360, "deflexão de 360° ou mais"},
    {Reason::DistanceIllegible, "distância ilegível"},
    {Reason::Tie, "amarração de um ponto de referência: não é um lado do perímetro"},
    {Reason::CoordinateIllegible, "coordenada ilegível"},
    {Reason::CoordinatesIncomplete, "coordenadas incompletas: falta N ou E"},
    {Reason::ThousandsOrDecimal, "ponto de milhar ou decimal?"},
    {Reason::RepairedTypo, "erro de digitação lido como o texto parece querer"},
    {Reason::LetterOForZero, "letra O lida como zero"},
    {Reason::OutOfScale, "distância fora da escala da parcela"},
    {Reason::FirstLegDeflection, "deflexão no primeiro lado: girada a partir do azimute 0°"},
    {Reason::StatedCoordinatesDisagree, "coordenadas declaradas diferem das calculadas"},
    {Reason::AngleBetweenSides, "ângulo entre lados convertido em deflexão"},
    {Reason::OldUnit, "unidade antiga convertida (braça = 2,20 m)"},
    {Reason::NoUnit, "distância sem unidade, lida em metros"},
    {Reason::SpaceForThousands, "espaço lido como separador de milhar"},
    {Reason::BeforeFirstVertex, "lado antes do vértice 1: pode ser amarração de um ponto de referência"},
};

}  // namespace

std::string_view ReasonText(Reason reason) {
    for (const auto& [key, text] : kTexts) {
        if (key == reason) return text;
    }
    return "";
}

}  // namespace memorial
