#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "cad/connection.h"

namespace cad::testing_support {

// The test thread as the program's user-interface thread: a single-threaded
// COM apartment for the whole run.
class ApartmentEnvironment : public ::testing::Environment {
public:
    void SetUp() override { apartment_ = std::make_unique<AutomationApartment>(); }
    void TearDown() override { apartment_.reset(); }

private:
    std::unique_ptr<AutomationApartment> apartment_;
};

}  // namespace cad::testing_support
