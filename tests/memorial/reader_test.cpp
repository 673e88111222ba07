#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "geometry/brazilian.h"
#include "memorial/numbers.h"
#include "memorial/reader.h"
#include "geometry/directions.h"
#include "geometry/sexagesimal.h"
#include "tests/expect_extended.h"
#include "tests/memorial/direction_letters.h"

namespace memorial {
namespace {

using testing_extended::Near;
using testing_support::Letters;

constexpr const char* kNoDirection = "trecho sem azimute nem rumo";
constexpr const char* kCurve = "trecho curvo ou por acidente natural: não é um lado reto";

struct ExpectedCoordinates {
    Extended east = 0, north = 0;
};

struct ExpectedLeg {
    std::string from, to;
    DirectionKind kind = DirectionKind::Azimuth;
    std::string angle{};    // DMS text, whole seconds: "87.4106"
    std::string letters{};  // a bearing's quadrant ("NE", "SO"), a deflection's side ("D", "E")
    Extended distance = 0;
    std::string neighbour{};
    NeighbourSource neighbourSource = NeighbourSource::None;
    std::optional<ExpectedCoordinates> coordinates{};
};

struct ExpectedUnread {
    std::string reason;
    std::string text;  // the span's text on one line
};

struct MemorialCase {
    std::string name;
    std::string text;
    std::string start;
    std::optional<ExpectedCoordinates> startCoordinates;
    std::vector<ExpectedLeg> legs;
    std::vector<ExpectedUnread> unread{};
    std::optional<Extended> area{}, perimeter{};
    std::optional<ExpectedLeg> approach{};
};

constexpr auto kAz = DirectionKind::Azimuth;
constexpr auto kBr = DirectionKind::Bearing;
constexpr auto kDf = DirectionKind::Deflection;
constexpr auto kStated = NeighbourSource::Stated;
constexpr auto kSame = NeighbourSource::SameAsBefore;
constexpr auto kCarried = NeighbourSource::Carried;

void ExpectCoordinates(const std::optional<Coordinates>& read, const std::optional<ExpectedCoordinates>& expected) {
    ASSERT_EQ(read.has_value(), expected.has_value());
    if (!expected) return;
    EXPECT_TRUE(Near(read->east, expected->east, 1e-9L)) << static_cast<double>(read->east);
    EXPECT_TRUE(Near(read->north, expected->north, 1e-9L)) << static_cast<double>(read->north);
}

void ExpectLeg(const Leg& leg, const ExpectedLeg& expected) {
    EXPECT_EQ(leg.from, expected.from);
    EXPECT_EQ(leg.to, expected.to);
    EXPECT_EQ(leg.direction.kind, expected.kind);
    EXPECT_EQ(geometry::DegreesToDms(leg.direction.degrees, geometry::kWholeSeconds), expected.angle);
    EXPECT_EQ(Letters(leg.direction), expected.letters);
    EXPECT_TRUE(Near(leg.distance, expected.distance, 1e-12L)) << static_cast<double>(leg.distance);
    EXPECT_EQ(leg.neighbour, expected.neighbour);
    EXPECT_EQ(leg.neighbourSource, expected.neighbourSource);
    ExpectCoordinates(leg.toCoordinates, expected.coordinates);
}

// --- A rural parcel of 200 legs, written with every notation in turn ---

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
// V-001 to V-`legs`, vertex `legs` being V-001 again.
std::string VertexName(int i, int legs) {
    const int number = i % legs + 1;
    return "V-" + TwoDigits(number / 10) + std::to_string(number % 10);
}

ExpectedCoordinates RuralVertex(int i) {
    return {500000 + (i * 37) % 1000 + 0.125L, 7000000 + (i * 53) % 1000 + 0.5L};
}

// The angle of leg i written in one of four notations, and its DMS text.
std::string RuralAngle(int degrees, int i, std::string& dms) {
    const int minutes = i % 60, seconds = (i * 7) % 60;
    dms = std::to_string(degrees) + "." + TwoDigits(minutes) + TwoDigits(seconds);
    const std::string d = std::to_string(degrees), m = TwoDigits(minutes), s = TwoDigits(seconds);
    switch (i % 4) {
        case 0: return d + "°" + m + "'" + s + "\"";
        case 1: return d + "º " + m + "’ " + s + "’’";
        case 2: return d + "o" + m + "´" + s + "”";
        default: return d + " deg. " + m + "′ " + s + "″";
    }
}

MemorialCase RuralParcel() {
    constexpr int kLegs = 200;
    MemorialCase c{"ParcelaRuralDe200Lados", "", VertexName(0, kLegs), RuralVertex(0), {}};
    const auto brazilian = [](Extended v, int decimals) { return geometry::FormatBrazilian(v, decimals); };
    c.text = "MEMORIAL DESCRITIVO\nImóvel: Fazenda Três Barras\n\nInicia-se a descrição deste perímetro no vértice " +
             c.start + ", de coordenadas N " + brazilian(RuralVertex(0).north, 3) + " m e E " +
             brazilian(RuralVertex(0).east, 3) + " m; ";
    std::string previousNeighbour;
    for (int i = 0; i < kLegs; ++i) {
        ExpectedLeg leg{VertexName(i, kLegs), VertexName(i + 1, kLegs)};
        std::string phrase = "deste, segue ";
        // The neighbour: named three ways, "com o mesmo", or left out.
        const std::string named[] = {"Fazenda ", "Sítio ", "Chácara "};
        const std::string lead[] = {"confrontando com ", "limitando-se com ", "fazendo divisa com "};
        if (i % 5 < 3) {
            leg.neighbour = named[i % 5] + std::to_string(i);
            leg.neighbourSource = kStated;
            phrase += lead[i % 5] + leg.neighbour + ", ";
        } else {
            leg.neighbour = previousNeighbour;
            leg.neighbourSource = i % 5 == 3 ? kSame : kCarried;
            if (i % 5 == 3) phrase += "com o mesmo, ";
        }
        previousNeighbour = leg.neighbour;
        // The direction: mostly azimuths, some bearings and deflections.
        const int degrees = (i * 37 + 11) % 360;
        if (i % 10 == 5) {
            const char* quadrants[] = {"NE", "SE", "SO", "NO", "SW", "NW"};
            const char* letters[] = {"NE", "SE", "SO", "NO", "SO", "NO"};
            leg.kind = kBr;
            leg.letters = letters[(i / 10) % 6];
            phrase += "com rumo de " + RuralAngle(degrees % 90, i, leg.angle) + " " + quadrants[(i / 10) % 6];
        } else if (i % 10 == 9) {
            leg.kind = kDf;
            leg.letters = (i / 10) % 2 ? "E" : "D";
            phrase += std::string("com deflexão à ") + ((i / 10) % 2 ? "esquerda" : "direita") + " de " +
                      RuralAngle(degrees % 180, i, leg.angle);
        } else {
            const char* keywords[] = {"com azimute de ", "com Az. ", "com azimute verdadeiro de "};
            phrase += keywords[i % 3] + RuralAngle(degrees, i, leg.angle);
        }
        // The distance, its unit written three ways, some of it broken across
        // lines as a PDF copy breaks it.
        leg.distance = 10 + i * 12.25L;
        std::string distance = brazilian(leg.distance, 2);
        if (i % 13 == 6) distance.insert(distance.find(',') + 1, "\n");
        const char* units[] = {" m", "m", " metros"};
        phrase += std::string(i % 7 == 3 ? " e dis-\ntância de " : " e distância de ") + distance + units[i % 3];
        std::string end = leg.to;
        if (i % 11 == 4) end.insert(2, "\n");
        phrase += ", até o vértice " + end;
        if (i + 1 < kLegs) {
            leg.coordinates = RuralVertex(i + 1);
            const std::string e = brazilian(leg.coordinates->east, 3), n = brazilian(leg.coordinates->north, 3);
            phrase += i % 2 ? " (E=" + e + "; N=" + n + "); " : ", de coordenadas N " + n + " m e E " + e + " m; ";
        } else {
            phrase += ", ponto inicial da descrição deste perímetro.";
        }
        c.text += phrase;
        c.legs.push_back(leg);
    }
    return c;
}

// --- The memorials ---

std::vector<MemorialCase> Memorials() {
    std::vector<MemorialCase> cases = {
        {"EstacasLimitandoSeComVizinhos",
         "Partindo-se da estaca 0=PP em um azimute verdadeiro de 87º 41'06\" a 110,54 m chega-se na estaca 1, "
         "limitando-se com a propriedade de Fulano de Tal. Da estaca 1, a 114,40 m, em um azimute de 165º 38' 54'', "
         "limitando-se com Beltrano, chega-se na estaca 2. Da estaca 2, em um azimute de 267º 41'06\" a 120,00 m, "
         "chega-se na estaca 3, limitando-se com a Estrada Municipal. Da estaca 3, em um azimute de 345º 38' 54'' a "
         "114,40 m, retorna-se à estaca 0=PP, totalizando 13.994,40 m2.",
         "0=PP", std::nullopt,
         {{"0=PP", "1", kAz, "87.4106", "", 110.54L, "propriedade de Fulano de Tal", kStated},
          {"1", "2", kAz, "165.3854", "", 114.40L, "Beltrano", kStated},
          {"2", "3", kAz, "267.4106", "", 120, "Estrada Municipal", kStated},
          {"3", "0=PP", kAz, "345.3854", "", 114.40L, "Estrada Municipal", kCarried}},
         {}, 13994.40L},
        {"LoteDeTresLadosComCoordenadas",
         "Inicia-se a descrição deste perímetro no vértice 1, de coordenadas N 7.000.000,00 m e E 500.000,00 m; "
         "deste, segue confrontando com Rua A, com azimute de 90°00'00\" e distância de 30,00 m, até o vértice 2, de "
         "coordenadas N 7.000.000,00 m e E 500.030,00 m; deste, segue confrontando com Lote 7, com azimute de "
         "216°52'12\" e distância de 50,00 m, até o vértice 3, de coordenadas N 6.999.960,00 m e E 500.000,00 m; "
         "deste, segue confrontando com Lote 9, com azimute de 0°00'00\" e distância de 40,00 m, até o vértice 1, "
         "ponto inicial da descrição deste perímetro. Área: 600,00 m².",
         "1", ExpectedCoordinates{500000, 7000000},
         {{"1", "2", kAz, "90.0000", "", 30, "Rua A", kStated, ExpectedCoordinates{500030, 7000000}},
          {"2", "3", kAz, "216.5212", "", 50, "Lote 7", kStated, ExpectedCoordinates{500000, 6999960}},
          {"3", "1", kAz, "0.0000", "", 40, "Lote 9", kStated}},
         {}, 600},
        {"ListaDeAzimutesEDistancias",
         "Começa no vértice P001 (N=8.436.800,00; E=340.250,00), segue com azimutes e distâncias de 149º 38'16\" - "
         "187,25m, até o vértice P002 (N=8.436.936,10; E=340.339,67), 158º 56'24\" - 137,15m, até o vértice P003 "
         "(N=8.436.808,10; E=340.388,95), 270°00'00\" - 100,00 m, até o vértice P001, ponto inicial.",
         "P001", ExpectedCoordinates{340250, 8436800},
         {{"P001", "P002", kAz, "149.3816", "", 187.25L, "", NeighbourSource::None,
           ExpectedCoordinates{340339.67L, 8436936.10L}},
          {"P002", "P003", kAz, "158.5624", "", 137.15L, "", NeighbourSource::None,
           ExpectedCoordinates{340388.95L, 8436808.10L}},
          {"P003", "P001", kAz, "270.0000", "", 100}}},
        {"RumosComConfrontantes",
         "Do vértice 1 ao vértice 2: rumo 30°00'00\" NE, distância 50,00 m, confrontante: José de Souza. Do vértice "
         "2 ao vértice 3: rumo SE 60°00'00\", distância 40,00 m, confrontante: Maria Pereira. Do vértice 3 ao "
         "vértice 4: rumo 30°00'00\" SW, distância 50,00 m, com a mesma. Do vértice 4 ao vértice 1: rumo N "
         "60°00'00\" W, distância 40,00 m, confrontante: Rua A. Área de 0,2000 ha.",
         "1", std::nullopt,
         {{"1", "2", kBr, "30.0000", "NE", 50, "José de Souza", kStated},
          {"2", "3", kBr, "60.0000", "SE", 40, "Maria Pereira", kStated},
          {"3", "4", kBr, "30.0000", "SO", 50, "Maria Pereira", kSame},
          {"4", "1", kBr, "60.0000", "NO", 40, "Rua A", kStated}},
         {}, 2000},
        {"Deflexoes",
         "Partindo do marco M1, de coordenadas X=300.000,00 e Y=9.000.000,00, segue com azimute de 0°00'00\" e "
         "distância de 100,00 m, confrontando com Lote 2, até o marco M2; deste, com deflexão à direita de "
         "90°00'00\" e distância de 100,00 m até o marco M3; deste, com deflexão de 90°00'00\" à direita e distância "
         "de 100,00 m, limitando-se com Rua B, até o marco M4; deste, com deflexão à esquerda de 270°00'00\" e "
         "distância de 100,00 m, retornando ao ponto de partida, encerrando uma área de 10.000,00 m².",
         "M1", ExpectedCoordinates{300000, 9000000},
         {{"M1", "M2", kAz, "0.0000", "", 100, "Lote 2", kStated},
          {"M2", "M3", kDf, "90.0000", "D", 100, "Lote 2", kCarried},
          {"M3", "M4", kDf, "90.0000", "D", 100, "Rua B", kStated},
          {"M4", "M1", kDf, "270.0000", "E", 100, "Rua B", kCarried}},
         {}, 10000},
        {"AmarracaoTrechoPeloCorregoEDeflexoesDepoisDele",
         "O ponto de partida é o marco M-00, cravado na margem direita da estrada, de coordenadas E=512.541,226 e "
         "N=7.928.943,952; daí segue com azimute de 120°15'30\" e distância de 45,30 m até atingir o V-01, início "
         "desta descrição; deste, segue confrontando com Fazenda Santa Rita, com rumo de 45°30'15\" NE e distância "
         "de 200,00 m até o vértice V-02, de coordenadas N=7.929.100,000 e E=512.700,000; deste, segue com o mesmo, "
         "com rumo S 44°29'45\" E e distância de 150,00 m até o vértice V-03; deste, segue pela margem do córrego "
         "Fundo, percorrendo cerca de 3.000,000 m até o vértice V-04; deste, segue com deflexão à direita de "
         "92°10'00\" e distância de 120,50 metros até o vértice V-05; deste, com deflexão à esquerda de 12°30'00\" e "
         "distância de 1.517,75 m, confrontando com Rodovia BR-050, até o vértice V-01, ponto inicial da descrição "
         "deste perímetro, encerrando uma área de 2 ha 35 a 12 ca e um perímetro de 4.987,55 m.",
         "V-01", std::nullopt,
         {{"V-01", "V-02", kBr, "45.3015", "NE", 200, "Fazenda Santa Rita", kStated,
           ExpectedCoordinates{512700, 7929100}},
          {"V-02", "V-03", kBr, "44.2945", "SE", 150, "Fazenda Santa Rita", kSame}},
         {{kCurve, "deste, segue pela margem do córrego Fundo, percorrendo cerca de 3.000,000 m até o vértice V-04"},
          {"deflexão depois de um trecho não lido: falta o azimute do lado anterior",
           "deste, segue com deflexão à direita de 92°10'00\" e distância de 120,50 metros até o vértice V-05"},
          {"deflexão depois de um trecho não lido: falta o azimute do lado anterior",
           "deste, com deflexão à esquerda de 12°30'00\" e distância de 1.517,75 m, confrontando com Rodovia "
           "BR-050, até o vértice V-01"}},
         23512, 4987.55L, ExpectedLeg{"M-00", "V-01", kAz, "120.1530", "", 45.30L}},
        {"CopiaDePdfComNotacoesMistas",
         "Inicia-se a descrição deste perímetro no vértice MJ1-M-0123, de coorde-\nnadas N 7.749.93\n6,42 m e E "
         "591.205,\n46 m; deste, segue confron\xC2\xAD\ntando com Rua das Pal-\nmeiras, com azimute de 45°31'07\" e "
         "dis-\r\ntância de 1.517,\n75 m, até o vértice M-\n105; deste, segue com azimute de 135 deg. 20’ 40’’ e "
         "distância de 80,00 m até o vértice M-106; deste, segue com azimute de 225o35´10” e distância de 100.05 "
         "metros até o vértice M-107; deste, com azimute de 315° 25′ 30″ e distância de 79,95m, até o vértice "
         "MJ1-M-0123, ponto inicial. Perímetro: 1.777,75 m; área de 1,3994 ha.",
         "MJ1-M-0123", ExpectedCoordinates{591205.46L, 7749936.42L},
         {{"MJ1-M-0123", "M-105", kAz, "45.3107", "", 1517.75L, "Rua das Palmeiras", kStated},
          {"M-105", "M-106", kAz, "135.2040", "", 80, "Rua das Palmeiras", kCarried},
          {"M-106", "M-107", kAz, "225.3510", "", 100.05L, "Rua das Palmeiras", kCarried},
          {"M-107", "MJ1-M-0123", kAz, "315.2530", "", 79.95L, "Rua das Palmeiras", kCarried}},
         {}, 13994, 1777.75L},
        {"CoordenadasEmQualquerOrdem",
         "Inicia-se no vértice A1, de coordenadas E=500.000,000 e N=7.000.000,000; deste, segue com azimute de "
         "90°00'00\" e distância de 100.54 m até o vértice A2, de coordenadas N=7.000.000,000 e E=500.100,540; "
         "deste, segue com azimute de 180°00'00\" e distância de 100,00 m até o vértice A3 (X: 500.100,540; Y: "
         "6.999.900,000); deste, segue com azimute de 270°00'00\" e distância de 100,54 m até o vértice A4, de "
         "coordenadas Y=6.999.900,000 m e X=500.000,000 m; deste, segue com azimute de 0°00'00\" e distância de "
         "100,00 m até o vértice A1; área de 1,0054 ha.",
         "A1", ExpectedCoordinates{500000, 7000000},
         {{"A1", "A2", kAz, "90.0000", "", 100.54L, "", NeighbourSource::None,
           ExpectedCoordinates{500100.54L, 7000000}},
          {"A2", "A3", kAz, "180.0000", "", 100, "", NeighbourSource::None, ExpectedCoordinates{500100.54L, 6999900}},
          {"A3", "A4", kAz, "270.0000", "", 100.54L, "", NeighbourSource::None, ExpectedCoordinates{500000, 6999900}},
          {"A4", "A1", kAz, "0.0000", "", 100}},
         {}, 10054},
        {"LoteDescritoSemRumos",
         "Um terreno urbano medindo 12,00 m de frente para a Rua das Flores, 30,00 m do lado direito confrontando com "
         "o lote 5, 12,00 m nos fundos e 30,00 m do lado esquerdo, com área total de duas hectares, trinta e cinco "
         "ares e doze centiares.",
         "", std::nullopt, {},
         {{kNoDirection, "12,00 m"},
          {kNoDirection, "30,00 m do lado direito confrontando com o lote 5"},
          {kNoDirection, "12,00 m"},
          {kNoDirection, "30,00 m"}},
         23512},
        {"CurvaEValoresIlegiveis",
         "Inicia-se no vértice 1; deste, segue com azimute de 10°00'00\" e distância de 50,00 m até o vértice 2; "
         "deste, segue em curva à direita com raio de 30,00 m e desenvolvimento de 47,12 m até o vértice 3; deste, "
         "segue com azimute de 87°75'00\" e distância de 20,00 m até o vértice 4; deste, segue com rumo de "
         "45°00'00\" e distância de 20,00 m até o vértice 5; deste, segue com azimute de 200°00'00\" até o vértice "
         "6, de coordenadas N 7.000.000,00; deste, segue com azimute de 300°00'00\" e distância de 1O,00 m até o "
         "vértice 7; deste, segue com rumo de 95°00'00\" NO e distância de 10,00 m até o vértice 8; deste, segue com "
         "azimute de 300°00'00\" e distância de 15,00 m até o vértice 1.",
         "1", std::nullopt,
         {{"1", "2", kAz, "10.0000", "", 50}, {"6", "7", kAz, "300.0000", "", 10}, {"8", "1", kAz, "300.0000", "", 15}},
         {{kCurve, "deste, segue em curva à direita com raio de 30,00 m e desenvolvimento de 47,12 m até o vértice 3"},
          {"minutos ilegíveis", "deste, segue com azimute de 87°75'00\" e distância de 20,00 m até o vértice 4"},
          {"rumo sem quadrante", "deste, segue com rumo de 45°00'00\" e distância de 20,00 m até o vértice 5"},
          {"trecho sem distância", "deste, segue com azimute de 200°00'00\" até o vértice 6"},
          {"coordenadas incompletas: falta N ou E", "N 7.000.000,00"},
          {"rumo acima de 90°", "deste, segue com rumo de 95°00'00\" NO e distância de 10,00 m até o vértice 8"}}},
        {"EscrituraSemDescricao",
         "ESCRITURA PÚBLICA DE COMPRA E VENDA. Outorgante: Fulano de Tal, CPF 123.456.789-00. Imóvel objeto da "
         "matrícula nº 12.345 do 1º Ofício de Registro de Imóveis, Rua São José nº 45, lote 7 da quadra B.",
         "", std::nullopt, {}},
    };
    cases.push_back(RuralParcel());
    return cases;
}

void PrintTo(const MemorialCase& c, std::ostream* out) { *out << c.name; }

class ReadMemorialCases : public ::testing::TestWithParam<MemorialCase> {};

TEST_P(ReadMemorialCases, FindTheLegsAndTheStretchesNotRead) {
    const MemorialCase& c = GetParam();
    const Memorial memorial = ReadMemorial(c.text);
    EXPECT_EQ(memorial.start.name, c.start);
    ExpectCoordinates(memorial.start.coordinates, c.startCoordinates);
    ASSERT_EQ(memorial.legs.size(), c.legs.size());
    for (size_t i = 0; i < c.legs.size(); ++i) {
        SCOPED_TRACE("leg " + std::to_string(i + 1));
        ExpectLeg(memorial.legs[i], c.legs[i]);
    }
    ASSERT_EQ(memorial.unread.size(), c.unread.size());
    for (size_t i = 0; i < c.unread.size(); ++i) {
        EXPECT_EQ(ReasonText(memorial.unread[i].reason), c.unread[i].reason);
        EXPECT_EQ(SpanText(c.text, memorial.unread[i].span), c.unread[i].text);
    }
    ASSERT_EQ(memorial.area.has_value(), c.area.has_value());
    if (c.area) {
        EXPECT_TRUE(Near(memorial.area->value, *c.area, 1e-9L)) << static_cast<double>(memorial.area->value);
    }
    ASSERT_EQ(memorial.perimeter.has_value(), c.perimeter.has_value());
    if (c.perimeter) {
        EXPECT_TRUE(Near(memorial.perimeter->value, *c.perimeter, 1e-12L));
    }
    ASSERT_EQ(memorial.approach.has_value(), c.approach.has_value());
    if (c.approach) ExpectLeg(memorial.approach->leg, *c.approach);
}

INSTANTIATE_TEST_SUITE_P(Memorials, ReadMemorialCases, ::testing::ValuesIn(Memorials()),
                         [](const auto& info) { return info.param.name; });

// --- Spans ---

std::string Bytes(const std::string& text, Span span) { return text.substr(span.begin, span.end - span.begin); }

// Each piece of a leg as the bytes of the text it spans.
std::vector<std::pair<PieceKind, std::string>> PieceTexts(const Leg& leg, const std::string& text) {
    std::vector<std::pair<PieceKind, std::string>> pieces;
    for (const Piece& piece : leg.pieces) pieces.emplace_back(piece.kind, Bytes(text, piece.span));
    return pieces;
}

TEST(ReadMemorialSpans, PointAtThePiecesOfEachLeg) {
    const std::string text =
        "Inicia-se a descrição deste perímetro no vértice M-104, de coordenadas N 7.749.936,42 m e E 591.205,46 m; "
        "deste, segue confrontando com Rua das Palmeiras, com azimute de 45°31'07\" e distância de 99,99 m, até o "
        "vértice M-105, de coordenadas N 7.750.006,47 m e E 591.276,82 m; deste, segue com azimute de 135°20'40\" e "
        "distância de 80,00 m, até o vértice M-104, ponto inicial da descrição deste perímetro, totalizando uma área "
        "de 1.234,56 m² e um perímetro de 180,00 m.";
    const Memorial memorial = ReadMemorial(text);
    ASSERT_EQ(memorial.legs.size(), 2u);
    EXPECT_EQ(Bytes(text, memorial.start.nameSpan), "M-104");
    EXPECT_EQ(Bytes(text, memorial.start.coordinates->span), "N 7.749.936,42 m e E 591.205,46 m");
    using Pieces = std::vector<std::pair<PieceKind, std::string>>;
    EXPECT_EQ(PieceTexts(memorial.legs[0], text),
              (Pieces{{PieceKind::FromVertex, "M-104"},
                      {PieceKind::Neighbour, "Rua das Palmeiras"},
                      {PieceKind::Direction, "45°31'07\""},
                      {PieceKind::Distance, "99,99 m"},
                      {PieceKind::ToVertex, "M-105"},
                      {PieceKind::Coordinates, "N 7.750.006,47 m e E 591.276,82 m"}}));
    EXPECT_TRUE(Bytes(text, memorial.legs[0].span).starts_with("vértice M-104, de coordenadas"));
    EXPECT_TRUE(Bytes(text, memorial.legs[0].span).ends_with("E 591.276,82 m"));
    EXPECT_EQ(Bytes(text, memorial.legs[1].span),
              "deste, segue com azimute de 135°20'40\" e distância de 80,00 m, até o vértice M-104");
    EXPECT_EQ(Bytes(text, memorial.area->span), "1.234,56 m²");
    EXPECT_EQ(Bytes(text, memorial.perimeter->span), "perímetro de 180,00 m");
}

TEST(ReadMemorialSpans, HoldTheLineBreaksOfAPdfCopyAndTheNeighbourAfterTheEnd) {
    const std::string text =
        "Da estaca 1, a 1.517,\n75 m, em um azi-\nmute de 165º 38' 54'', chega-se na estaca M-\n2, limitando-se com a "
        "propriedade de Fulano. Fim.";
    const Memorial memorial = ReadMemorial(text);
    ASSERT_EQ(memorial.legs.size(), 1u);
    using Pieces = std::vector<std::pair<PieceKind, std::string>>;
    EXPECT_EQ(PieceTexts(memorial.legs[0], text), (Pieces{{PieceKind::FromVertex, "1"},
                                                          {PieceKind::Distance, "1.517,\n75 m"},
                                                          {PieceKind::Direction, "165º 38' 54''"},
                                                          {PieceKind::ToVertex, "M-\n2"},
                                                          {PieceKind::Neighbour, "propriedade de Fulano"}}));
    EXPECT_EQ(memorial.legs[0].to, "M-2");
    EXPECT_EQ(SpanText(text, memorial.legs[0].span),
              "estaca 1, a 1.517,75 m, em um azimute de 165º 38' 54'', chega-se na estaca M-2, limitando-se com a "
              "propriedade de Fulano");
}

TEST(ReadMemorialSpans, ApproachKeepsItsReferenceMarkAndSpan) {
    const std::string text =
        "O ponto de partida é o marco M-00, de coordenadas E=512.541,226 e N=7.928.943,952; daí segue com azimute de "
        "120°15'30\" e distância de 45,30 m até atingir o V-01, de coordenadas E=512.580,343 e N=7.928.921,107, "
        "início desta descrição; deste, segue com azimute de 10°00'00\" e distância de 10,00 m até o vértice V-02.";
    const Memorial memorial = ReadMemorial(text);
    ASSERT_TRUE(memorial.approach);
    EXPECT_EQ(memorial.approach->start.name, "M-00");
    ExpectCoordinates(memorial.approach->start.coordinates, ExpectedCoordinates{512541.226L, 7928943.952L});
    EXPECT_EQ(Bytes(text, memorial.approach->leg.span).substr(0, 13), "marco M-00, d");
    EXPECT_TRUE(Bytes(text, memorial.approach->leg.span).ends_with("N=7.928.921,107"));
    EXPECT_EQ(memorial.start.name, "V-01");
    EXPECT_EQ(Bytes(text, memorial.start.nameSpan), "V-01");
    ExpectCoordinates(memorial.start.coordinates, ExpectedCoordinates{512580.343L, 7928921.107L});
    ASSERT_EQ(memorial.legs.size(), 1u);
    EXPECT_EQ(memorial.legs[0].from, "V-01");
}

// --- What the program's memorial writer writes reads back into its legs ---

struct WrittenLeg {
    std::string to;
    Extended azimuth, distance;
    std::string neighbour;
    ExpectedCoordinates end;
};

// The memorial as the writer words it: "confrontando com" only where the
// neighbour changes, the closing leg back to the first vertex.
std::string WriterText(const std::string& first, const ExpectedCoordinates& start,
                       const std::vector<WrittenLeg>& legs) {
    const auto coordinates = [](const ExpectedCoordinates& c) {
        return ", de coordenadas N " + geometry::FormatBrazilian(c.north, 2) + " m e E " +
               geometry::FormatBrazilian(c.east, 2) + " m";
    };
    std::string text = "MEMORIAL DESCRITIVO\nImóvel: Sítio Boa Esperança\nProprietário: João da Silva\n"
                       "Município: Uberlândia - MG\nÁrea: 1.234,56 m²\nPerímetro: 456,78 m\n\n"
                       "Inicia-se a descrição deste perímetro no vértice " + first + coordinates(start) + ";";
    std::string neighbour;
    for (size_t i = 0; i < legs.size(); ++i) {
        const WrittenLeg& leg = legs[i];
        text += " deste, segue ";
        if (leg.neighbour != neighbour) text += "confrontando com " + leg.neighbour + ", ";
        neighbour = leg.neighbour;
        text += "com azimute de " + geometry::AzimuthText(leg.azimuth) + " e distância de " +
                geometry::FormatBrazilian(leg.distance, 2) + " m, até o vértice " + leg.to;
        text += i + 1 < legs.size() ? coordinates(leg.end) + ";" : ", ponto inicial da descrição deste perímetro.";
    }
    return text;
}

TEST(ReadMemorial, ReadsBackWhatTheMemorialWriterWrites) {
    const ExpectedCoordinates start{591205.46L, 7749936.42L};
    const std::vector<WrittenLeg> written = {
        {"M-105", 45 + 31 / 60.0L + 7 / 3600.0L, 99.99L, "Rua das Palmeiras", {591276.82L, 7750006.47L}},
        {"M-106", 135 + 20 / 60.0L + 40 / 3600.0L, 1080, "Rua das Palmeiras", {592044.5L, 7749238.36L}},
        {"M-107", 180, 0.5L, "João Açude de Sá", {592044.5L, 7749237.86L}},
        {"P-1A", 225 + 35 / 60.0L + 10 / 3600.0L, 1517.75L, "Estrada Velha (MG-223)", {590981.12L, 7748155.1L}},
        {"M-104", 359 + 59 / 60.0L + 59 / 3600.0L, 12345.67L, "Estrada Velha (MG-223)", {}},
    };
    const std::string text = WriterText("M-104", start, written);
    const Memorial memorial = ReadMemorial(text);
    EXPECT_TRUE(memorial.unread.empty());
    EXPECT_EQ(memorial.start.name, "M-104");
    ExpectCoordinates(memorial.start.coordinates, start);
    ASSERT_EQ(memorial.legs.size(), written.size());
    std::string from = "M-104";
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE("leg " + std::to_string(i + 1));
        const Leg& leg = memorial.legs[i];
        EXPECT_EQ(leg.from, from);
        EXPECT_EQ(leg.to, written[i].to);
        EXPECT_EQ(geometry::AzimuthText(leg.direction.degrees), geometry::AzimuthText(written[i].azimuth));
        EXPECT_EQ(geometry::FormatBrazilian(leg.distance, 2), geometry::FormatBrazilian(written[i].distance, 2));
        EXPECT_EQ(leg.neighbour, written[i].neighbour);
        if (i + 1 < written.size()) ExpectCoordinates(leg.toCoordinates, written[i].end);
        from = written[i].to;
    }
    EXPECT_TRUE(Near(memorial.area->value, 1234.56L, 1e-12L));
    EXPECT_TRUE(Near(memorial.perimeter->value, 456.78L, 1e-12L));
}

TEST(ReadMemorial, EmptyTextHasNothing) {
    const Memorial memorial = ReadMemorial("");
    EXPECT_TRUE(memorial.legs.empty());
    EXPECT_TRUE(memorial.unread.empty());
    EXPECT_FALSE(memorial.area || memorial.perimeter || memorial.approach);
}

// --- Numbers ---

TEST(ReadDecimal, NoneBeyondTwelveWholeDigits) {
    EXPECT_EQ(ReadDecimal("999.999.999.999,9"), 999999999999.9L);
    EXPECT_EQ(ReadDecimal("1234567890123"), std::nullopt);
}

}  // namespace
}  // namespace memorial
