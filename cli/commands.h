#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

// The subcommands of quorvel-cli, each given the arguments after its name.
namespace cli {

int Fechamento(const std::vector<std::string>& arguments);
int LerMemorial(const std::vector<std::string>& arguments);

struct CommandEntry {
    const char* name;
    const char* usage;  // the arguments after "quorvel-cli"
    Command run;
};

inline constexpr CommandEntry kCommands[] = {
    {"fechamento", "fechamento TABELA.txt [--inicio E N]", Fechamento},
    {"ler-memorial", "ler-memorial MEMORIAL.txt", LerMemorial},
};

}  // namespace cli
