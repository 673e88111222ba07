#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "closure/report.h"
#include "tests/closure/closure_fixtures.h"

namespace closure {
namespace {

using testing_support::TableOf;
using testing_support::WorkedTable;

TEST(StatusLine, Texts) {
    EXPECT_EQ(StatusLine(ComputeClosure(WorkedTable())),
              "Perímetro 360,00 m · Área 7.994,79 m² (0,7995 ha) · Fechamento 0,112 m (1:3.202)");
    EXPECT_EQ(StatusLine(ComputeClosure(TableOf({{"90", "100"}, {"180", "100"}, {"270", "100"}, {"0", "100"}}))),
              "Perímetro 400,00 m · Área 10.000,00 m² (1,0000 ha) · Fechamento exato ao milímetro");
    EXPECT_EQ(StatusLine(ComputeClosure(table::NewTraverseTable())), "Sem lados na tabela");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ReportText, WorkedTraverse) {
    const std::vector<std::string> lines = Lines(ReportText(ComputeClosure(WorkedTable()), {}));
    const std::vector<std::string> expected = {
        "Relatório de Fechamento e Área",
        "Início: E 0,000 m, N 0,000 m",
        "Lados: 4",
        "Perímetro: 360,00 m",
        "Área: 7.994,79 m² (0,7995 ha)",
        "Erro de fechamento linear: 0,1124 m",
        "ΔE: -0,0207 m",
        "ΔN: 0,1105 m",
        "Direção do erro: 349°22'37\"",
        "Precisão: 1:3.202",
        "Orientação: horário",
        "Área após o ajuste: 7.999,46 m² (0,7999 ha)",
        "",
        "Coordenadas calculadas (sem ajuste)",
        "Vértice    E (m)    N (m)     Azimute  Distância (m)  Confrontante",
        "1         71,330   70,086   45°30'15\"        100,000  Vizinho 1",
        "2        127,558   13,178  135°20'40\"         80,000  Vizinho 2",
        "3         56,092  -56,840  225°35'10\"        100,050  Vizinho 3",
        "4         -0,021    0,110  315°25'30\"         79,950  Vizinho 4",
        "",
        "Coordenadas ajustadas (compensação proporcional às distâncias)",
        "Vértice    E (m)    N (m)     Azimute  Distância (m)  Confrontante",
        "1         71,336   70,055   45°31'08\"         99,983  Vizinho 1",
        "2        127,568   13,123  135°21'16\"         80,021  Vizinho 2",
        "3         56,108  -56,926  225°34'16\"        100,067  Vizinho 3",
        "4          0,000    0,000  315°24'54\"         79,929  Vizinho 4",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ReportText, ExactClosureAndNoLegs) {
    const std::string square =
        ReportText(ComputeClosure(TableOf({{"0", "10"}, {"270", "10"}, {"180", "10"}, {"90", "10"}}), 10, 20),
                   {.startEast = 10, .startNorth = 20});
    EXPECT_NE(square.find("\nPrecisão: fechamento exato ao milímetro\n"), std::string::npos) << square;
    EXPECT_NE(square.find("\nOrientação: anti-horário\n"), std::string::npos) << square;
    EXPECT_NE(square.find("\nDireção do erro: —\n"), std::string::npos) << square;
    EXPECT_NE(square.find("\n4        10,000  20,000   90°00'00\"         10,000  Vizinho 4\n"), std::string::npos) << square;
    EXPECT_EQ(ReportText(ComputeClosure(table::NewTraverseTable()), {}), "Relatório de Fechamento e Área\nSem lados na tabela\n");
}

TEST(ReportText, ParcelDataAndSignature) {
    const ReportOptions options{.parcel = {.property = "Sítio Boa Vista", .owner = "José da Silva",
                                           .technician = "Ana Lima", .council = "CREA-SP 5061234567",
                                           .place = "Campinas", .date = "18 de dezembro de 2026"}};
    const std::vector<std::string> lines = Lines(ReportText(ComputeClosure(WorkedTable()), options));
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"Relatório de Fechamento e Área", "Imóvel: Sítio Boa Vista",
                                        "Proprietário: José da Silva", "Responsável técnico: Ana Lima",
                                        "Conselho (CREA/CFT) e registro: CREA-SP 5061234567"}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"", std::string(40, '_'), "Ana Lima", "CREA-SP 5061234567"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Campinas, 18 de dezembro de 2026."), lines.end());
}

// The lines of the worked traverse's report that the options add, after the
// misclosure's (e = 0.1124 m, 1:3.202; area 7,994.794 m²).
TEST(ReportText, DeclaredAreaAndTolerances) {
    struct Case {
        const char* name;
        ReportOptions options;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"declared area smaller",
         {.declaredArea = 8000},
         {"Área declarada: 8.000,00 m² (0,8000 ha)", "Diferença de área: -5,21 m² (-0,07%)"}},
        {"declared area zero has no percentage",
         {.declaredArea = 0},
         {"Área declarada: 0,00 m² (0,0000 ha)", "Diferença de área: 7.994,79 m²"}},
        {"both limits met",
         {.linearTolerance = 0.2L, .precisionTolerance = 3000},
         {"Tolerância linear: 0,2000 m — dentro da tolerância", "Tolerância de precisão: 1:3.000 — dentro da tolerância",
          "Resultado: dentro da tolerância"}},
        {"the precision fails",
         {.linearTolerance = 0.2L, .precisionTolerance = 5000},
         {"Tolerância linear: 0,2000 m — dentro da tolerância", "Tolerância de precisão: 1:5.000 — fora da tolerância",
          "Resultado: fora da tolerância"}},
        {"the linear limit alone fails",
         {.linearTolerance = 0.1L},
         {"Tolerância linear: 0,1000 m — fora da tolerância", "Resultado: fora da tolerância"}},
    };
    const Closure worked = ComputeClosure(WorkedTable());
    for (const Case& c : cases) {
        const std::string text = ReportText(worked, c.options);
        for (const std::string& line : c.lines) {
            EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << c.name << ": " << line << "\n" << text;
        }
        EXPECT_EQ(WithinTolerance(worked, c.options), c.lines.back() != "Resultado: fora da tolerância") << c.name;
    }
    // An exact closure meets any precision.
    const Closure square = ComputeClosure(TableOf({{"0", "10"}, {"90", "10"}, {"180", "10"}, {"270", "10"}}));
    EXPECT_TRUE(WithinTolerance(square, {.linearTolerance = 0.0001L, .precisionTolerance = 1'000'000}));
}

}  // namespace
}  // namespace closure
