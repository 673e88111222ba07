/*
 * Empties the link by assigning default values, and throws rather than hand out a missing window
 * system.
 */
#include "cad/cad_link.h"

#include <stdexcept>

namespace cad {

void CadLink::Disconnect() {
    CadConnection = {};
    TempSelectionSet = {};
}

WindowSystem& CadLink::Windows() const {
    if (windows_ == nullptr) throw std::logic_error("no window system set for the CAD link");
    return *windows_;
}

}  // namespace cad
