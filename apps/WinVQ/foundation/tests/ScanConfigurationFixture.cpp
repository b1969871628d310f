/*
 * Builds and clears away the environment of a scan configuration test: a folder tree, a registry
 * that can make INI files, and writers for the files the configuration reads. SetUp prepares
 * folders and registry, a test then writes the files it needs, and TearDown drops the shared
 * configuration before the registry. The writers take paths relative to the test's folder, and the
 * INI writers all end in writeText.
 */
#include "ScanConfigurationFixture.h"

#include "ZENTINIFile.h"

#include "RectMesh.h"
#include "TwoDimensional.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace ScanConfigurationTest {

std::string textOf(const ZENTString& s)
{
    std::string text;
    s.toStdString(text);
    return text;
}

void expectRect(const ZENTRect2& r, int x, int y, int dX, int dY)
{
    EXPECT_EQ(r.getPoint().getX(), x);
    EXPECT_EQ(r.getPoint().getY(), y);
    EXPECT_EQ(r.getdX(), dX);
    EXPECT_EQ(r.getdY(), dY);
}

} // namespace ScanConfigurationTest

void ScanConfigurationFixture::SetUp()
{
    ZENTTempFolderTest::SetUp();
    m_registry = std::make_unique<ZENTTestRegistry>();
    m_registry->add<ZENTINIFile, ZENTINIFile>();
    // Receives a bare pointer to the registry, so TearDown has to release this object before the
    // registry itself.
    m_installed = std::make_unique<WinVQTest::ScopedRegistry>(m_registry.get());
    fs::create_directories(nativePath("vq3d_settings/parts/01_plate/01_top/01_probeA"));
    fs::create_directories(nativePath("vq3d_settings/tools/01_probeA"));
}

void ScanConfigurationFixture::TearDown()
{
    // The shared instance goes first, while the registry is still installed, so that the next test
    // starts with a new one.
    ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
    m_installed.reset();
    m_registry.reset();
}

std::string ScanConfigurationFixture::settingsPath() const
{
    return drivePath("vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2");
}

void ScanConfigurationFixture::writeText(const std::string& rel, const std::string& bytes) const
{
    fs::create_directories(fs::path(nativePath(rel)).parent_path());
    writeFile(rel, bytes);
}

// Sections and keys come out in the order given and repeats are kept, because both are vectors. A
// section S with key K and value 1 becomes the lines "[S]" and "K = 1", then a blank line, each
// ended by CR LF.
void ScanConfigurationFixture::writeIni(const std::string& rel, const ScanConfigurationTest::Sections& sections) const
{
    std::string text;
    for (const auto& [section, keys] : sections) {
        text += "[" + section + "]\r\n";
        for (const auto& [key, value] : keys) {
            text += key + " = " + value + "\r\n";
        }
        text += "\r\n";
    }
    writeText(rel, text);
}

// A file that does not exist is no error here: fs::remove then just returns false.
void ScanConfigurationFixture::removeFile(const std::string& rel) const
{
    fs::remove(nativePath(rel));
}

void ScanConfigurationFixture::writePlaneQuads(const std::string& rel, double sizeU, double sizeV, double pitch) const
{
    using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
    RectMesh mesh;
    ZENT::Geometry::TwoDimensional::Vector<double> size;
    // The mesh wants lengths and not counts: 4 quads of pitch 0.5 make a side of 2.0.
    size.setdU(sizeU * pitch);
    size.setdV(sizeV * pitch);
    if (!mesh.setAsPlane(size, pitch, false, 1000)) {
        throw std::runtime_error("cannot make the test mesh " + rel);
    }
    fs::create_directories(fs::path(nativePath(rel)).parent_path());
    mesh.save(nativePath(rel).c_str());
}

void ScanConfigurationFixture::writeProbe(const std::string& device, const ScanConfigurationTest::Sections& extra) const
{
    ScanConfigurationTest::Sections sections = { { "PositionCapture", { { "Device", device } } } };
    for (const auto& section : extra) {
        sections.push_back(section);
    }
    writeIni(probeRel, sections);
}
