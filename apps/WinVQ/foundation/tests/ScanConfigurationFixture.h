#pragma once

// A wizard folder tree per test for the scan configuration: a settings file
// W\parts\01_plate\01_top\01_probeA\probeA.vq2 whose part file is
// W\parts\01_plate\01_top\top.qini and whose probe file is
// W\tools\01_probeA\probeA.tini, with writers for both INI files and for
// flat .quads meshes. The shared configuration is destroyed after each test
// (handles made by the test may outlive it, unused), and a registry that
// makes INI files is installed.

#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQConfigIniFile.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ScanConfigurationTest {

using Keys = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Keys>>;

// The text of the ZENTException the call throws, as UTF-8; a description
// when it throws nothing or something else.
template <typename Call> std::string thrownText(Call call);

std::string textOf(const ZENTString& s);

// The rectangle's corner and size.
void expectRect(const ZENTRect2& r, int x, int y, int dX, int dY);

} // namespace ScanConfigurationTest

class ScanConfigurationFixture : public ZENTTempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr const char* partRel = "vq3d_settings/parts/01_plate/01_top/top.qini";
    static constexpr const char* probeRel = "vq3d_settings/tools/01_probeA/probeA.tini";

    // The settings file of the tree, drive form.
    std::string settingsPath() const;
    // Writes an 8-bit INI file below the test's folder (folders made).
    void writeIni(const std::string& rel, const ScanConfigurationTest::Sections& sections) const;
    void writeText(const std::string& rel, const std::string& bytes) const;
    void removeFile(const std::string& rel) const;
    // A flat mesh of sizeU x sizeV quads of side pitch.
    void writePlaneQuads(const std::string& rel, double sizeU, double sizeV, double pitch) const;

    // A probe file of the device with the extra sections appended.
    void writeProbe(const std::string& device, const ScanConfigurationTest::Sections& extra = {}) const;

private:
    std::unique_ptr<ZENTTestRegistry> m_registry;
    std::unique_ptr<WinVQTest::ScopedRegistry> m_installed;
};

// Template definitions.

#include "ZENTException.h"
#include "ZENTUTF8.h"

#include <exception>

namespace ScanConfigurationTest {

template <typename Call> std::string thrownText(Call call)
{
    try {
        call();
    } catch (ZENTException* e) {
        std::size_t length = 0;
        while (e->getText()[length] != 0) {
            ++length;
        }
        std::string text = ZENTUTF8::encode(e->getText(), length);
        delete e;
        return text;
    } catch (const std::exception& e) {
        return std::string("<standard exception: ") + e.what() + ">";
    } catch (...) {
        return "<unknown exception>";
    }
    return "<nothing thrown>";
}

} // namespace ScanConfigurationTest
