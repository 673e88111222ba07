#include "cad/window_system.h"

#include <stdexcept>

namespace cad {

namespace {
WindowSystem* current = nullptr;
}

WindowSystem& Windows() {
    if (current == nullptr) throw std::logic_error("no window system set for the CAD link");
    return *current;
}

void SetWindowSystem(WindowSystem* windows) { current = windows; }

}  // namespace cad
