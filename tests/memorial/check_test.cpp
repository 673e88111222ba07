#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "memorial/check.h"
#include "memorial/reader.h"
#include "tests/expect_extended.h"

namespace memorial {
namespace {

using testing_extended::Near;

constexpr const char* kDisagree = "coordenadas declaradas diferem das calculadas";
constexpr const char* kOutOfScale = "distância fora da escala da parcela";

// "N 7.400.000,00 m e E 500.100,00 m"
std::string At(const std::string& east, const std::string& north) { return "N " + north + " m e E " + east + " m"; }

struct LegText {
    std::string direction;  // "azimute de 90°00'00\"", "rumo de 45°00'00\" NE", "deflexão à direita de 90°00'00\""
    std::string distance;   // "100,00"
    std::string coordinates{};  // of the end, none when empty
};

// A memorial from V1 along the legs to V2, V3, ...; the last leg ends at the
// first vertex ("ponto inicial") when `closed`.
std::string Walk(const std::string& startCoordinates, const std::vector<LegText>& legs, bool closed = true) {
    std::string text = "Inicia-se a descrição deste perímetro no vértice V1";
    if (!startCoordinates.empty()) text += ", de coordenadas " + startCoordinates;
    for (size_t i = 0; i < legs.size(); ++i) {
        const bool last = i + 1 == legs.size();
        text += "; deste, segue com " + legs[i].direction + " e distância de " + legs[i].distance + " m, até o vértice ";
        text += closed && last ? "V1" : "V" + std::to_string(i + 2);
        if (!legs[i].coordinates.empty()) text += ", de coordenadas " + legs[i].coordinates;
        if (closed && last) text += ", ponto inicial da descrição deste perímetro";
    }
    return text + ".";
}

std::string Azimuth(const std::string& angle) { return "azimute de " + angle; }

// A 100 m square from E 500.000,00 N 7.400.000,00, clockwise; `second` is the
// second leg's distance, `corner` the stated coordinates of its end.
std::string Square(const std::string& second, const std::string& corner = At("500.100,00", "7.399.900,00")) {
    return Walk(At("500.000,00", "7.400.000,00"), {{Azimuth("90°00'00\""), "100,00", At("500.100,00", "7.400.000,00")},
                                                   {Azimuth("180°00'00\""), second, corner},
                                                   {Azimuth("270°00'00\""), "100,00", At("500.000,00", "7.399.900,00")},
                                                   {Azimuth("0°00'00\""), "100,00"}});
}

// A long first side, then `count` sides of 10 m.
std::string ManySides(const std::string& first, int count) {
    std::vector<LegText> legs = {{Azimuth("90°00'00\""), first}};
    for (int i = 0; i < count; ++i) legs.push_back({Azimuth(i % 2 ? "200°00'00\"" : "250°00'00\""), "10,00"});
    return Walk("", legs);
}

struct ExpectedVerify {
    size_t leg;  // index in the legs
    std::string reason, detail, text;
};

struct CheckCase {
    std::string name;
    std::string text;
    std::vector<ExpectedVerify> verify;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

std::vector<CheckCase> Cases() {
    return {
        // Coordinates and distances to the centimetre: 2·(0,005·√2·2 + 0,005)
        // plus the seconds' share is about 3,9 cm.
        {"AgreeingWithinTheRoundingOfTheText", Square("100,03"), {}},
        {"OneLegOffFlaggedAloneNotTheLegsAfterIt",
         Square("100,84"),
         {{1, kDisagree, "0,84 m", At("500.100,00", "7.399.900,00")}}},
        {"FiveCentimetresAreBeyondCentimetreFigures",
         Square("100,05"),
         {{1, kDisagree, "0,05 m", At("500.100,00", "7.399.900,00")}}},
        {"MillimetreFiguresFlagThreeCentimetres",
         Walk(At("500.000,000", "7.400.000,000"), {{Azimuth("90°00'00\""), "100,000", At("500.100,000", "7.400.000,000")},
                                                  {Azimuth("180°00'00\""), "100,030", At("500.100,000", "7.399.900,000")}},
              false),
         {{1, kDisagree, "0,030 m", At("500.100,000", "7.399.900,000")}}},
        // "1.000" is a thousand whole metres, as the reader takes it.
        {"WholeMetreDistancesAllowHalfAMetreEach",
         Walk(At("500.000,00", "7.400.000,00"), {{Azimuth("90°00'00\""), "100", At("500.100,40", "7.400.000,00")},
                                                {Azimuth("180°00'00\""), "1.000", At("500.100,40", "7.399.000,40")}},
              false),
         {}},
        // 8 cm aside at 200 m: beyond whole seconds (3,9 cm), within half a
        // minute's turn (2·(1,9 cm + 200 m · 0,5') ≈ 9,7 cm).
        {"SecondsFlagASideStep",
         Walk(At("500.000,00", "7.400.000,00"), {{Azimuth("90°00'00\""), "200,00", At("500.200,00", "7.400.000,08")}}, false),
         {{0, kDisagree, "0,08 m", At("500.200,00", "7.400.000,08")}}},
        {"MinutesOnlyAllowHalfAMinutesTurn",
         Walk(At("500.000,00", "7.400.000,00"), {{Azimuth("90°00'"), "200,00", At("500.200,00", "7.400.000,08")}}, false),
         {}},
        // Without the start's coordinates the first leg has nothing to start
        // from (from 0, 0 it would miss by kilometres); the second starts
        // from the first's stated end.
        {"StartWithoutCoordinatesComparesFromTheFirstStatedVertex",
         Walk("", {{Azimuth("90°00'00\""), "100,00", At("500.100,00", "7.400.000,00")},
                   {Azimuth("180°00'00\""), "100,84", At("500.100,00", "7.399.900,00")}},
              false),
         {{1, kDisagree, "0,84 m", At("500.100,00", "7.399.900,00")}}},
        // V2 is not stated: V3 is reached from V1 through it.
        {"AVertexWithoutCoordinatesIsWalkedThrough",
         Walk(At("500.000,00", "7.400.000,00"), {{Azimuth("90°00'00\""), "100,84"},
                                                {Azimuth("180°00'00\""), "100,00", At("500.100,00", "7.399.900,00")}},
              false),
         {{1, kDisagree, "0,84 m", At("500.100,00", "7.399.900,00")}}},
        // The last leg back to V1 is compared with V1's coordinates, and named by V1.
        {"TheLegBackToTheStartEndsAtItsCoordinates",
         Walk(At("500.000,00", "7.400.000,00"), {{Azimuth("90°00'00\""), "100,00", At("500.100,00", "7.400.000,00")},
                                                {Azimuth("180°00'00\""), "100,00", At("500.100,00", "7.399.900,00")},
                                                {Azimuth("270°00'00\""), "100,00", At("500.000,00", "7.399.900,00")},
                                                {Azimuth("0°00'00\""), "99,16"}}),
         {{3, kDisagree, "0,84 m", "V1"}}},
        // A bearing and deflections give the same square: no difference.
        {"BearingsAndDeflectionsTurnAsTheTableDoes",
         Walk(At("500.000,00", "7.400.000,00"),
              {{"rumo de 45°00'00\" SE", "141,42", At("500.100,00", "7.399.900,00")},
               {"deflexão à direita de 135°00'00\"", "100,00", At("500.000,00", "7.399.900,00")},
               {"deflexão à direita de 90°00'00\"", "100,00", At("500.000,00", "7.400.000,00")}},
              false),
         {}},
        // Coordinates given as latitude and longitude are not plane ones.
        {"GeographicCoordinatesAreNotCompared",
         "Inicia-se no vértice V1, de coordenadas N 15°47'12\" e E 47°52'10\"; deste, segue com azimute de "
         "90°00'00\" e distância de 100,00 m, até o vértice V2, de coordenadas N 15°47'12\" e E 47°52'07\".",
         {}},
        {"ALegLongerThanAllOthersAndTenMedians",
         Walk("", {{Azimuth("90°00'00\""), "50,00"},
                   {Azimuth("180°00'00\""), "40,00"},
                   {Azimuth("270°00'00\""), "4.000,00"},
                   {Azimuth("0°00'00\""), "40,00"}}),
         {{2, kOutOfScale, "4.000,00 m; mediana dos lados 45,00 m", "4.000,00 m"}}},
        // Ten medians long, but a closed figure's other sides can still
        // reach round it.
        {"LongerThanTenMediansButNotThanTheOthersTogether", ManySides("105,00", 11), {}},
        // Longer than the rest of a cut text but near its median.
        {"LongerThanTheOthersButNearTheMedian",
         Walk("", {{Azimuth("90°00'00\""), "10,00"}, {Azimuth("180°00'00\""), "10,00"}, {Azimuth("270°00'00\""), "25,00"}},
              false),
         {}},
    };
}

class CheckMemorialCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckMemorialCases, FlagsWhatGoesBeyondTheText) {
    const CheckCase& c = GetParam();
    const Memorial memorial = ReadMemorial(c.text);
    ASSERT_FALSE(memorial.legs.empty());
    const Check check = CheckMemorial(c.text, memorial);
    ASSERT_EQ(check.verify.size(), c.verify.size()) << (check.verify.empty() ? "" : check.verify[0].detail);
    for (size_t i = 0; i < c.verify.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        EXPECT_EQ(check.verify[i].leg, c.verify[i].leg);
        EXPECT_EQ(ReasonText(check.verify[i].reason), c.verify[i].reason);
        EXPECT_EQ(check.verify[i].detail, c.verify[i].detail);
        EXPECT_EQ(SpanText(c.text, check.verify[i].span), c.verify[i].text);
    }
}

INSTANTIATE_TEST_SUITE_P(Memorials, CheckMemorialCases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Along a stream between two legs the perimeter is not straight: the leg
// after it does not start where the one before ended. Coordinates that could
// not be read there break nothing.
TEST(CheckMemorial, AStretchNotReadBetweenLegsBreaksTheChain) {
    const std::string text = Walk(At("500.000,00", "7.400.000,00"),
                                  {{Azimuth("90°00'00\""), "100,00"},
                                   {Azimuth("180°00'00\""), "50,00", At("500.180,00", "7.399.930,00")}},
                                  false);
    Memorial memorial = ReadMemorial(text);
    ASSERT_EQ(memorial.legs.size(), 2u);
    const Span between{memorial.legs[0].span.end, memorial.legs[1].span.begin};
    memorial.unread = {{between, Reason::CoordinateIllegible}, {{0, 5}, Reason::NotStraight}};  // the other before both
    EXPECT_EQ(CheckMemorial(text, memorial).verify.size(), 1u);
    memorial.unread = {{between, Reason::NotStraight}};
    EXPECT_TRUE(CheckMemorial(text, memorial).verify.empty());
}

TEST(CheckMemorial, LegsCorrectedByTheUserAreCheckedAsCorrected) {
    const std::string text = Square("100,84");
    const Memorial memorial = ReadMemorial(text);
    ASSERT_EQ(memorial.legs.size(), 4u);
    std::vector<Leg> legs = memorial.legs;
    legs[1].distance = 100;
    EXPECT_TRUE(CheckMemorial(text, memorial, legs).verify.empty());
    // A typed value has its own precision: 100,8 is within no rounding of 100,00.
    legs[1].distance = 100.8L;
    const Check typed = CheckMemorial(text, memorial, legs);
    ASSERT_EQ(typed.verify.size(), 1u);
    EXPECT_EQ(typed.verify[0].detail, "0,80 m");
}

TEST(CheckMemorial, AreaPerimeterClosureAndLargestDifference) {
    // V3 is 0,34 m and V4 0,84 m off the legs walked from V1.
    const std::string text = Walk(At("500.000,00", "7.400.000,00"),
                                  {{Azimuth("90°00'00\""), "100,00", At("500.100,00", "7.400.000,00")},
                                   {Azimuth("180°00'00\""), "100,84", At("500.100,00", "7.399.899,50")},
                                   {Azimuth("270°00'00\""), "100,00", At("500.000,00", "7.399.900,00")},
                                   {Azimuth("0°00'00\""), "100,00"}}) +
                             " Área de 10.000,00 m² e perímetro de 400,00 m.";
    const Memorial memorial = ReadMemorial(text);
    ASSERT_TRUE(memorial.area && memorial.perimeter);
    const Check check = CheckMemorial(text, memorial);
    ASSERT_TRUE(check.area && check.perimeter);
    EXPECT_TRUE(Near(check.area->declared, 10000, 1e-9L));
    EXPECT_TRUE(Near(check.area->computed, 10084, 1e-6L));
    EXPECT_TRUE(Near(check.area->Difference(), 84, 1e-6L));
    EXPECT_TRUE(Near(*check.area->Percent(), 0.84L, 1e-9L));
    EXPECT_TRUE(Near(check.perimeter->computed, 400.84L, 1e-9L));
    EXPECT_TRUE(Near(check.perimeter->Difference(), 0.84L, 1e-9L));
    EXPECT_EQ(check.statusLine, closure::StatusLine(check.closure));
    EXPECT_EQ(check.closure.legs, 4);
    ASSERT_TRUE(check.largest);
    EXPECT_TRUE(Near(check.largest->distance, 0.84L, 1e-9L));
    EXPECT_EQ(check.largest->leg, 2u);
    EXPECT_EQ(check.largest->vertex, "V4");

    EXPECT_FALSE((Comparison{0, 5}.Percent()));
    const std::string bare = Walk("", {{Azimuth("90°00'00\""), "10,00", At("510,00", "0,00")}}, false);
    const Check none = CheckMemorial(bare, ReadMemorial(bare));
    EXPECT_FALSE(none.area || none.perimeter);
    EXPECT_FALSE(none.largest);  // from 0, 0 it would say nothing
}

TEST(CheckMemorial, KeepsTheReadersItemsInTheOrderOfTheText) {
    const std::string text = Square("100,84");
    Memorial memorial = ReadMemorial(text);
    const size_t third = text.find("270°");
    const size_t first = text.find("100,00");
    memorial.verify = {{{first, first + 6}, Reason::ThousandsOrDecimal, 0, "lido como 100 m"},
                       {{third, third + 4}, Reason::RepairedTypo, 2, ""}};
    const Check check = CheckMemorial(text, memorial);
    ASSERT_EQ(check.verify.size(), 3u);
    EXPECT_EQ(check.verify[0].reason, Reason::ThousandsOrDecimal);
    EXPECT_EQ(check.verify[1].reason, Reason::StatedCoordinatesDisagree);
    EXPECT_EQ(check.verify[2].reason, Reason::RepairedTypo);

    // One the reader already flags is not flagged twice.
    memorial.verify = {{memorial.legs[1].span, Reason::StatedCoordinatesDisagree, 1, "0,84 m"}};
    EXPECT_EQ(CheckMemorial(text, memorial).verify.size(), 1u);
}

TEST(FindingLine, NamesTheLegTheReasonAndTheDetail) {
    const std::string text = "segue pela margem\ndo córrego; distância de 48.125 m";
    const Span stream{0, 29}, distance{31, text.size()};
    const std::pair<Finding, std::string> cases[] = {
        {{stream, true, Reason::NotStraight, std::nullopt, ""},
         "Não lido: trecho curvo ou por acidente natural: não é um lado reto: segue pela margem do córrego"},
        {{distance, false, Reason::ThousandsOrDecimal, 1, "lido como 48.125 m"},
         "Verificar: lado 2: ponto de milhar ou decimal? (lido como 48.125 m): distância de 48.125 m"},
        {{distance, false, Reason::LetterOForZero, std::nullopt, ""},
         "Verificar: letra O lida como zero: distância de 48.125 m"},
    };
    for (const auto& [finding, line] : cases) EXPECT_EQ(FindingLine(text, finding), line);
}

TEST(Findings, MergeTheStretchesNotReadAndThoseToVerify) {
    const std::string text = "Inicia-se no vértice V1, de coordenadas " + At("500.000,00", "7.400.000,00") +
                             "; deste, segue com azimute de 90°00'00\" e distância de 100,84 m, até o vértice V2, "
                             "de coordenadas " + At("500.100,00", "7.400.000,00") +
                             "; deste, segue pela margem do córrego Fundo, percorrendo cerca de 80,00 m; deste, "
                             "segue com azimute de 180°00'00\" e distância de 50,00 m, até o vértice V4.";
    const Memorial memorial = ReadMemorial(text);
    ASSERT_EQ(memorial.unread.size(), 1u);
    const std::vector<Finding> findings = Findings(memorial, CheckMemorial(text, memorial));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_FALSE(findings[0].unread);
    EXPECT_EQ(findings[0].leg, 0u);
    EXPECT_TRUE(findings[1].unread);
}

}  // namespace
}  // namespace memorial
