#include "report/memorial_header.h"

#include <utility>

namespace report {

void AddHeaderParagraphs(std::vector<Block>& blocks, const MemorialHeader& header) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"Imóvel", &header.property},
        {"Proprietário", &header.owner},
        {"Município/UF", &header.municipality},
        {"Comarca", &header.registryDistrict},
        {"Matrícula", &header.registration},
        {"Código INCRA (SNCR/CCIR)", &header.incraCode},
        {"Responsável técnico", &header.technician},
        {"Conselho (CREA/CFT) e registro", &header.council},
    };
    for (const auto& [label, text] : fields) {
        if (!text->empty()) blocks.push_back(Paragraph{std::string(label) + ": " + *text});
    }
}

void AddPlaceAndSignature(std::vector<Block>& blocks, const MemorialHeader& header) {
    if (!header.place.empty() || !header.date.empty()) {
        const std::string separator = header.place.empty() || header.date.empty() ? "" : ", ";
        blocks.push_back(Paragraph{header.place + separator + header.date + "."});
    }
    std::vector<std::string> signer;
    for (const std::string* line : {&header.technician, &header.council}) {
        if (!line->empty()) signer.push_back(*line);
    }
    blocks.emplace_back(Signature{std::move(signer)});
}

}  // namespace report
