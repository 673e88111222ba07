// The shapes memorials of official acts and registries are written in, each
// in a short text of ours: what is read, what is not, and what the user is
// asked to verify. A reading that may be wrong must never pass in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/directions.h"
#include "geometry/sexagesimal.h"
#include "memorial/reader.h"
#include "tests/expect_extended.h"
#include "tests/memorial/direction_letters.h"

namespace memorial {
namespace {

using testing_extended::Near;
using testing_support::Letters;

constexpr auto kAz = DirectionKind::Azimuth;
constexpr auto kBr = DirectionKind::Bearing;
constexpr auto kDf = DirectionKind::Deflection;

struct Read {
    DirectionKind kind = DirectionKind::Azimuth;
    std::string angle;    // DMS text, whole seconds
    std::string letters;  // quadrant or side
    Extended distance = 0;
};

struct ToVerify {
    Reason reason;
    std::optional<size_t> leg;
};

struct WildCase {
    std::string name;
    std::string text;
    std::vector<Read> legs;
    std::vector<Reason> unread{};
    std::vector<ToVerify> verify{};
    std::optional<Extended> area{};
};

void PrintTo(const WildCase& c, std::ostream* out) { *out << c.name; }

const std::string kNext = " até o vértice 2; deste, segue com azimute de 100°00'00\" e distância de 10,00 m até o vértice 3.";

std::vector<WildCase> Cases() {
    return {
        // Numbers near a leg that are not its distance.
        {"DistanceOfTheVertexFromARoad",
         "Do marco 7, distante 61,40 m da margem da estrada; deste, com azimute 12°44'51\" e distância de 38,15 m "
         "até o marco 8.",
         {{kAz, "12.4451", "", 38.15L}}},
        {"WidthOfAStrip",
         "Faixa de 4,00 m, sendo 2,00 m para cada lado do eixo. Do vértice 1 segue com azimute 90°00'00\" e "
         "distância de 25,00 m" + kNext,
         {{kAz, "90.0000", "", 25}, {kAz, "100.0000", "", 10}}},
        {"UtmNorthingStatedWithTheVertex",
         "Marco M1, de coordenadas UTM 612.480 m E e 7.954.210 m N; daí segue ao azimute 81°15' na distância de "
         "2.150,00 m até o marco M2.",
         {{kAz, "81.1500", "", 2150}}},
        {"KilometreMarkAndElevation",
         "Começa no km 682 + 129 metros da ferrovia, cota 844,82 m; daí seguindo o rumo 40°07' SO, numa extensão "
         "de 231,37 metros, até encontrar um marco de pedra.",
         {{kBr, "40.0700", "SO", 231.37L}}},
        // Minutes and seconds.
        {"MinuteMarkMissing", "Do vértice 1 segue com azimute de 212°41 08\" e distância de 10,00 m" + kNext,
         {{kAz, "212.4108", "", 10}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        {"StrayCommaAfterTheDegrees", "Do vértice 1 segue com azimute de 118°,22'40\" e distância de 10,00 m" + kNext,
         {{kAz, "118.2240", "", 10}, {kAz, "100.0000", "", 10}}},
        {"DecimalsAfterTheSecondsMark", "Do vértice 1 segue com azimute de 37°12'48\",6 e distância de 10,00 m" + kNext,
         {{kAz, "37.1249", "", 10}, {kAz, "100.0000", "", 10}}},
        {"AngleInWords",
         "Do vértice 1 segue com azimute de 72 graus, 40 minutos e 12 segundos e distância de 10,00 m" + kNext,
         {{kAz, "72.4012", "", 10}, {kAz, "100.0000", "", 10}}},
        {"AngleWithSeparators", "Do vértice 1 segue com azimute de 72°, 40' e 12\" e distância de 10,00 m" + kNext,
         {{kAz, "72.4012", "", 10}, {kAz, "100.0000", "", 10}}},
        {"MinutesAndSecondsRunTogether", "Do vértice 1 segue com azimute de 72°4012\" e distância de 10,00 m" + kNext,
         {{kAz, "72.4012", "", 10}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        {"LetterOForAZero", "Do vértice 1 segue com azimute de 1O5°12'30\" e distância de 1O,00 m" + kNext,
         {{kAz, "105.1230", "", 10}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::LetterOForZero, 0}, {Reason::LetterOForZero, 0}}},
        {"DegreeSignTypedAsAQuote", "Do vértice 1 segue com azimute de 201\"15'36\" e distância de 10,00 m" + kNext,
         {{kAz, "201.1536", "", 10}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        {"SecondsOfSixty", "Do vértice 1 segue com azimute de 89°59'60\" e distância de 10,00 m" + kNext,
         {{kAz, "90.0000", "", 10}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        // Bearings.
        {"BearingWithoutMinuteMark", "Do vértice 1 segue com rumo de 51°00 NE e distância de 10,00 m" + kNext,
         {{kBr, "51.0000", "NE", 10}, {kAz, "100.0000", "", 10}}},
        {"BearingWithADegreeSignForTheMinutes", "Do vértice 1 segue com rumo de 33°10°SO e distância de 10,00 m" + kNext,
         {{kBr, "33.1000", "SO", 10}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        {"BearingWithAParenthesisedWord",
         "Do vértice 1 segue no rumo (verdadeiro) N 14° 54' E por aproximadamente 1.154 m" + kNext,
         {{kBr, "14.5400", "NE", 1154}, {kAz, "100.0000", "", 10}}},
        {"QuadrantMistypedButSpelledOut",
         "Do vértice 1 segue um rumo de 23°05' SD (vinte e três graus e cinco minutos Sudeste), medindo 8,80 m" + kNext,
         {{kBr, "23.0500", "SE", 8.8L}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        {"ListOfBareBearings",
         "Do vértice 1, por uma cerca de 68° 00' SO, - 37,50 m; 70° 50' NO, 81,90 m (oitenta e um metros e noventa "
         "centímetros); e 77° 40' NO, 27,00 m até o vértice 4.",
         {{kBr, "68.0000", "SO", 37.5L}, {kBr, "70.5000", "NO", 81.9L}, {kBr, "77.4000", "NO", 27}}},
        {"ListLabelledWithPointPairs", "Ponto 4 - ponto 5: 118°30' e 420 m; ponto 5 - ponto 6: 208°30' e 100 m.",
         {{kAz, "118.3000", "", 420}, {kAz, "208.3000", "", 100}}},
        {"AzimuthAndDistanceJoined",
         "Do vértice 1 segue com azimute e distância de 87°12'05\" e 312,44 metros" + kNext,
         {{kAz, "87.1205", "", 312.44L}, {kAz, "100.0000", "", 10}}},
        // Deflections and angles between sides.
        {"DeflectionsInOtherWordings",
         "Do vértice 1 segue com azimute de 10°00'00\" e distância de 10,00 m até o vértice 2; deste, deflete à "
         "direita 62° e segue 20,00 m até o vértice 3; deste, volvendo 48° à direita, segue 30,00 m até o vértice "
         "4; deste, com ângulo de deflexão de 12°30' à esquerda, segue 40,00 m até o vértice 5.",
         {{kAz, "10.0000", "", 10}, {kDf, "62.0000", "D", 20}, {kDf, "48.0000", "D", 30}, {kDf, "12.3000", "E", 40}}},
        {"InteriorAngle",
         "Do vértice 1 segue com azimute de 0°00'00\" e distância de 10,00 m até o vértice 2; deste, com ângulo "
         "interno de 92°15' segue 20,00 m até o vértice 3.",
         {{kAz, "0.0000", "", 10}, {kDf, "87.4500", "D", 20}},
         {},
         {{Reason::AngleBetweenSides, 1}}},
        {"FirstLegADeflection",
         "Do vértice 1 segue com deflexão à direita de 30°00'00\" e distância de 10,00 m até o vértice 2.",
         {{kDf, "30.0000", "D", 10}},
         {},
         {{Reason::FirstLegDeflection, 0}}},
        {"StraightOnAlongTheSameLine",
         "Do marco 2 segue com rumo de 23°05' SE e distância de 26,20 m até a cerca de arame, e continuando no "
         "mesmo alinhamento medindo mais 13,80 m até o marco 3.",
         {{kBr, "23.0500", "SE", 26.2L}, {kBr, "23.0500", "SE", 13.8L}}},
        // Units and separators of distances.
        {"Kilometres", "Do vértice 1 segue com azimute de 45°00'00\" e distância de 1,5 km" + kNext,
         {{kAz, "45.0000", "", 1500}, {kAz, "100.0000", "", 10}}},
        {"Centimetres", "Do vértice 1 segue com azimute de 45°00'00\" e distância de 250 cm" + kNext,
         {{kAz, "45.0000", "", 2.5L}, {kAz, "100.0000", "", 10}}},
        {"Bracas", "Do vértice 1 segue com azimute de 45°00'00\" e distância de 10 braças" + kNext,
         {{kAz, "45.0000", "", 22}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::OldUnit, 0}}},
        {"ThousandsDotInATextOfDecimalCommas",
         "Do vértice 1 segue com azimute de 45°00'00\" e distância de 48.125 m" + kNext,
         {{kAz, "45.0000", "", 48125}, {kAz, "100.0000", "", 10}}},
        {"ThousandsOrDecimalInATextThatDoesNotSay",
         "Do vértice 1 segue com azimute de 45°00'00\" e distância de 48.125 m até o vértice 2.",
         {{kAz, "45.0000", "", 48125}},
         {},
         {{Reason::ThousandsOrDecimal, 0}}},
        {"ThousandsOrDecimalInATextOfDecimalPoints",
         "Vértice 1 (E=583412.215 e N=8112047.630); deste, segue com azimute de 45°00'00\" e distância de 48.125 m "
         "até o vértice 2 (E=583446.244 e N=8112081.659).",
         {{kAz, "45.0000", "", 48.125L}},
         {},
         {{Reason::ThousandsOrDecimal, 0}}},
        {"ThousandsOrDecimalSettledByTheStatedCoordinates",
         "Área de 1,5 ha. Vértice P0 (E=500000.00 e N=7000000.00); deste, segue com azimute de 90°00'00\" e "
         "distância de 10.000 m até o vértice P1 (E=500010.00 e N=7000000.00).",
         {{kAz, "90.0000", "", 10}},
         {},
         {{Reason::ThousandsOrDecimal, 0}},
         15000},
        {"SpaceForThousandsInADistance",
         "Do vértice 1 segue com azimute de 45°00'00\" e distância de 2 100,00 m" + kNext,
         {{kAz, "45.0000", "", 2100}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::SpaceForThousands, 0}}},
        {"DotTypedForTheDecimalComma", "Do vértice 1 segue com azimute de 45°00'00\" e distância de 1.334.87m" + kNext,
         {{kAz, "45.0000", "", 1334.87L}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        {"SpaceAfterTheDecimalComma", "Do vértice 1 segue com azimute de 45°00'00\" e distância de 3.316, 46m" + kNext,
         {{kAz, "45.0000", "", 3316.46L}, {kAz, "100.0000", "", 10}},
         {},
         {{Reason::RepairedTypo, 0}}},
        {"NumberRunIntoALetter", "Do vértice 1 segue com azimute de 45°00'00\" e distância de 1e308 m" + kNext,
         {{kAz, "100.0000", "", 10}},
         {Reason::DistanceIllegible}},
        // Stretches that are no straight leg.
        {"CreekWithoutMeasures",
         "Do vértice 1 segue com azimute de 10°00'00\" e distância de 20,00 m até o vértice 2; daí, pelo córrego "
         "acima, direção geral SE, até a sua cabeceira; daí segue com azimute de 100°00'00\" e distância de 10,00 m "
         "até o vértice 3.",
         {{kAz, "10.0000", "", 20}, {kAz, "100.0000", "", 10}},
         {Reason::NotStraight}},
        {"CreekWithALengthOnlyBeforeALeg",
         "Do vértice 1 segue com azimute de 10°00'00\" e distância de 20,00 m até o vértice 2; deste, segue pela "
         "margem do córrego Fundo, percorrendo 80,00 m; deste, segue com azimute de 100°00'00\" e distância de "
         "10,00 m até o vértice 4.",
         {{kAz, "10.0000", "", 20}, {kAz, "100.0000", "", 10}},
         {Reason::NotStraight}},
        {"LegWithoutAnEndBeforeACurve",
         "Do vértice 1 segue com azimute de 10°00'00\" e distância de 20,00 m; deste, segue em curva à direita com "
         "raio de 30,00 m e desenvolvimento de 47,12 m até o vértice 3; deste, segue com azimute de 100°00'00\" e "
         "distância de 10,00 m até o vértice 4.",
         {{kAz, "10.0000", "", 20}, {kAz, "100.0000", "", 10}},
         {Reason::NotStraight}},
        {"LimitsAlongRoadsAndStraightLinesToPlaces",
         "Inicia na barra do Córrego Fundo, segue pelo Córrego acima até sua cabeceira; deste ponto segue por uma "
         "linha reta até a barra do Córrego Seco; por este abaixo até encontrar a MG-050; por esta até a ponte.",
         {},
         {Reason::NotStraight, Reason::NoDirection, Reason::NotStraight, Reason::NoDirection}},
        {"TieOfAReferenceMark",
         "Partindo-se do RN, com o rumo de 24°30 SW e à distância de 36,90 m tem-se o marco F, e com o rumo de "
         "18°32 SW e à distância de 30,28 m tem-se o marco G, ficando-se assim o RN amarrado a estes dois pontos. "
         "Do RN, com o rumo de 12°00 SE e à distância de 6,39 m tem-se o vértice 32, donde, com o rumo de 38°00 SE "
         "e à distância de 66,71 m tem-se o vértice 33.",
         {{kBr, "38.0000", "SE", 66.71L}},
         {Reason::Tie, Reason::Tie}},
        {"LegsBeforeVertexOne",
         "O ponto de partida foi cravado no cruzamento das ruas. Daí segue no rumo de 66°55' SE medindo 59,02 m até "
         "o ponto A; daí segue no rumo de 23°05' SE medindo 8,80 m até o marco 1; daí segue no rumo de 66°55' SE "
         "medindo 20,00 m até o marco 2.",
         {{kBr, "66.5500", "SE", 59.02L}, {kBr, "23.0500", "SE", 8.8L}, {kBr, "66.5500", "SE", 20}},
         {},
         {{Reason::BeforeFirstVertex, 0}, {Reason::BeforeFirstVertex, 1}}},
        // Coordinates and areas that are no legs, read as what they are.
        {"GeographicCoordinatesOfTheVertices",
         "Marco 3, de coordenadas 02°41'07\",2N e 60°48'31\",9W Gr.; deste, segue com azimute 45°00'00\" e "
         "distância de 10,00 m até o marco 4, de coordenadas geográficas 02°41'07\",4 N e 60°48'31\",7 WGr.",
         {{kAz, "45.0000", "", 10}}},
        {"CoordinatesWithDecimalPoints",
         "Vértice V1 (E=583412.215 e N=8112047.630); deste, segue com azimute de 45°00'00\" e distância de 10,00 m "
         "até o vértice V2 (E=583419.286 e N=8112054.701).",
         {{kAz, "45.0000", "", 10}}},
        {"AreaWithASpaceForThousands",
         "Área de 24 518,73 m². Do vértice 1 segue com azimute de 45°00'00\" e distância de 10,00 m até o vértice 2.",
         {{kAz, "45.0000", "", 10}},
         {},
         {},
         24518.73L},
        {"AreaInHectaresAndSquareMetres",
         "Área de 1,3995 ha (13.995,10 m²). Do vértice 1 segue com azimute de 45°00'00\" e distância de 10,00 m até "
         "o vértice 2.",
         {{kAz, "45.0000", "", 10}},
         {},
         {},
         13995.10L},
        {"AreaPartlyInWords",
         "Área de 512,36 (quinhentos e doze metros e trinta e seis decímetros quadrados). Do vértice 1 segue com "
         "azimute de 45°00'00\" e distância de 10,00 m até o vértice 2.",
         {{kAz, "45.0000", "", 10}},
         {},
         {},
         512.36L},
        {"AreaInWordsWithThousands",
         "Com área de cinco mil, trezentos e vinte hectares, delimitada assim: do vértice 1 segue com azimute de "
         "45°00'00\" e distância de 10,00 m até o vértice 2.",
         {{kAz, "45.0000", "", 10}},
         {},
         {},
         53200000},
        {"PerimeterTotalInTheLastClause",
         "Do marco 1 segue com azimute de 90°00'00\" e distância de 100,00 m até o marco 2; deste, segue com azimute "
         "de 270°00'00\" e distância de 100,00 m até o marco inicial, somando este perímetro 200,00 metros.",
         {{kAz, "90.0000", "", 100}, {kAz, "270.0000", "", 100}}},
    };
}

class WildReadings : public ::testing::TestWithParam<WildCase> {};

TEST_P(WildReadings, ReadOrReportedNeverWrongInSilence) {
    const WildCase& c = GetParam();
    const Memorial memorial = ReadMemorial(c.text);
    ASSERT_EQ(memorial.legs.size(), c.legs.size());
    for (size_t i = 0; i < c.legs.size(); ++i) {
        SCOPED_TRACE("leg " + std::to_string(i + 1));
        const Leg& leg = memorial.legs[i];
        EXPECT_EQ(leg.direction.kind, c.legs[i].kind);
        EXPECT_EQ(geometry::DegreesToDms(leg.direction.degrees, geometry::kWholeSeconds), c.legs[i].angle);
        EXPECT_EQ(Letters(leg.direction), c.legs[i].letters);
        EXPECT_TRUE(Near(leg.distance, c.legs[i].distance, 1e-12L)) << static_cast<double>(leg.distance);
    }
    ASSERT_EQ(memorial.unread.size(), c.unread.size());
    for (size_t i = 0; i < c.unread.size(); ++i) EXPECT_EQ(memorial.unread[i].reason, c.unread[i]) << i;
    ASSERT_EQ(memorial.verify.size(), c.verify.size());
    for (size_t i = 0; i < c.verify.size(); ++i) {
        EXPECT_EQ(memorial.verify[i].reason, c.verify[i].reason) << ReasonText(memorial.verify[i].reason);
        EXPECT_EQ(memorial.verify[i].leg, c.verify[i].leg);
    }
    ASSERT_EQ(memorial.area.has_value(), c.area.has_value());
    if (c.area) {
        EXPECT_TRUE(Near(memorial.area->value, *c.area, 1e-9L)) << static_cast<double>(memorial.area->value);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WildReadings, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WildCase>& info) { return info.param.name; });

TEST(WildReadings, GeographicCoordinatesAreKeptWithTheVertices) {
    const Memorial memorial =
        ReadMemorial("Marco 3, de coordenadas 02°41'07\",2N e 60°48'31\",9W Gr.; deste, segue com azimute 45°00'00\" e "
                     "distância de 10,00 m até o marco 4, de coordenadas geográficas 20°14'44\" S e 56°21'59\" WGr.");
    ASSERT_TRUE(memorial.start.geographic);
    EXPECT_TRUE(Near(memorial.start.geographic->latitude, 2 + 41 / 60.0L + 7.2L / 3600, 1e-12L));
    EXPECT_TRUE(Near(memorial.start.geographic->longitude, -(60 + 48 / 60.0L + 31.9L / 3600), 1e-12L));
    ASSERT_EQ(memorial.legs.size(), 1u);
    ASSERT_TRUE(memorial.legs[0].toGeographic);
    EXPECT_TRUE(Near(memorial.legs[0].toGeographic->latitude, -(20 + 14 / 60.0L + 44 / 3600.0L), 1e-12L));
    EXPECT_TRUE(Near(memorial.legs[0].toGeographic->longitude, -(56 + 21 / 60.0L + 59 / 3600.0L), 1e-12L));
}

TEST(WildReadings, TheTieLeadsToTheFirstVertexAsTheApproach) {
    const std::vector<WildCase> cases = Cases();
    const auto tie = std::find_if(cases.begin(), cases.end(), [](const WildCase& c) { return c.name == "TieOfAReferenceMark"; });
    ASSERT_NE(tie, cases.end());
    const Memorial memorial = ReadMemorial(tie->text);
    ASSERT_TRUE(memorial.approach);
    EXPECT_EQ(memorial.approach->leg.to, "32");
    EXPECT_EQ(memorial.start.name, "32");
}

TEST(WildReadings, NoNeighbourNamedSeguintes) {
    const Memorial memorial = ReadMemorial(
        "Do vértice 1, confrontando com os seguintes azimutes e distâncias: 45°00'00\" e 10,00 m até o vértice 2.");
    ASSERT_EQ(memorial.legs.size(), 1u);
    EXPECT_EQ(memorial.legs[0].neighbourSource, NeighbourSource::None);
}

}  // namespace
}  // namespace memorial
