#pragma once

// A temporary wizard base folder per test, with helpers that build the
// numbered folder tree (native paths for building, drive-form paths for the
// library).

#include "ZENTVQWizardUtilities.h"

#include <gtest/gtest.h>

#include <string>

class WizardTreeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Native path below the base folder.
    std::string native(const std::string& rel = "") const;
    // Drive-form path below the base folder.
    std::string drive(const std::string& rel = "") const;
    std::string base() const { return drive(); }
    std::string wizard() const { return drive("vq3d_settings"); }

    void makeFolder(const std::string& rel) const;
    void writeFile(const std::string& rel, const std::string& bytes = "") const;
    std::string readFile(const std::string& rel) const;
    bool exists(const std::string& rel) const;

    // The sample tree used by the state tests (see the .cpp).
    void buildSampleTree() const;

    std::string m_root;
};
