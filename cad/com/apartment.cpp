/*
 * Ties COM's initialisation to an object's lifetime; S_FALSE counts as success and needs its
 * CoUninitialize too.
 */
#include <objbase.h>

#include "cad/connection.h"

namespace cad {

AutomationApartment::AutomationApartment() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}

AutomationApartment::~AutomationApartment() {
    if (initialised_) CoUninitialize();
}

}  // namespace cad
