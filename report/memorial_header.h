#pragma once

#include <string>
#include <vector>

#include "report/document.h"

namespace report {

// What a memorial says about the parcel and who signs it; the empty fields
// are left out.
struct MemorialHeader {
    std::string property{};          // Imóvel
    std::string owner{};             // Proprietário
    std::string municipality{};      // Município/UF
    std::string registryDistrict{};  // Comarca
    std::string registration{};      // Matrícula
    std::string incraCode{};         // Código INCRA (SNCR/CCIR)
    std::string technician{};        // Responsável técnico
    std::string council{};           // Conselho (CREA/CFT) e registro, e.g. "CREA-SP 5061234567"
    std::string place{}, date{};     // where and when it is signed

    bool operator==(const MemorialHeader&) const = default;
};

// The header's filled fields, one paragraph each ("Imóvel: …"), in the order
// above without the place and date.
void AddHeaderParagraphs(std::vector<Block>& blocks, const MemorialHeader& header);

// The place and date ("Campinas, 18 de dezembro de 2026.") when given, and a
// place to sign with the technician and council under it.
void AddPlaceAndSignature(std::vector<Block>& blocks, const MemorialHeader& header);

}  // namespace report
