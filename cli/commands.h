#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

// The subcommands of quorvel-cli, each given the arguments after its name.
namespace cli {

int Fechamento(const std::vector<std::string>& arguments);
int Memorial(const std::vector<std::string>& arguments);
int Vertices(const std::vector<std::string>& arguments);
int LerMemorial(const std::vector<std::string>& arguments);

struct CommandEntry {
    const char* name;
    const char* usage;  // the arguments after "quorvel-cli"
    Command run;
};

inline constexpr CommandEntry kCommands[] = {
    // first: the usage's first line
    {"fechamento", "fechamento TABELA.txt [--inicio E N] [--pdf SAIDA.pdf] [--odt SAIDA.odt]", Fechamento},
    {"memorial", "memorial TABELA.txt [--inicio E N] [--ajustado] [--pdf SAIDA.pdf] [--odt SAIDA.odt]", Memorial},
    {"vertices", "vertices TABELA.txt [--inicio E N]", Vertices},
    {"ler-memorial", "ler-memorial MEMORIAL.txt", LerMemorial},
};

}  // namespace cli
