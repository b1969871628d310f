/*
 * Builds and removes a temporary folder for each test and translates between two spellings of its
 * paths. SetUp must run first, because the helpers start from m_root, which it fills in. native()
 * serves the file helpers here, and drive() gives the backslash form that is passed to the
 * library. buildSampleTree() then lays out a numbered tree of parts, regions and tools through
 * those same helpers.
 */
#include "WizardTreeFixture.h"

#include "OutsidePath.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

void WizardTreeFixture::SetUp()
{
    std::string pattern = fs::temp_directory_path().string() + "/wizard-test-XXXXXX";
    // mkdtemp overwrites the X characters in place, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    // The flag is set on the class, not on an object, so it is put back both before and after a
    // test to keep one test from affecting the next.
    ZENTVQWizardUtilities::setIsVQ3D(true);
}

void WizardTreeFixture::TearDown()
{
    std::error_code ec;
    // With an error code argument, a failed removal does not throw out of TearDown.
    fs::remove_all(m_root, ec);
    ZENTVQWizardUtilities::setIsVQ3D(true);
}

std::string WizardTreeFixture::native(const std::string& rel) const
{
    return rel.empty() ? m_root : m_root + "/" + rel;
}

std::string WizardTreeFixture::drive(const std::string& rel) const
{
    std::string out = outside::path::toDriveForm(m_root);
    if (!rel.empty())
        out += "\\";
    // For example, drive("a/b.ini") ends in \a\b.ini, and a name already written with backslashes
    // passes unchanged.
    for (char c : rel)
        out += (c == '/') ? '\\' : c;
    return out;
}

void WizardTreeFixture::makeFolder(const std::string& rel) const
{
    fs::create_directories(native(rel));
}

void WizardTreeFixture::writeFile(const std::string& rel, const std::string& bytes) const
{
    // Parent folders are created on demand, so files can be written in any order.
    fs::create_directories(fs::path(native(rel)).parent_path());
    // Binary mode keeps \r\n as given, and the temporary stream is closed at the end of the
    // statement, so the bytes can be read straight after.
    std::ofstream(native(rel), std::ios::binary) << bytes;
}

std::string WizardTreeFixture::readFile(const std::string& rel) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(native(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WizardTreeFixture::exists(const std::string& rel) const
{
    return fs::exists(native(rel));
}

// vq3d_settings/
//   parts/01_plate/      plate.bmp, IsPermanent
//     01_top/            01_s1.bmp, 02_s2.bmp; tools 01_probeA (probeA.vq2, probeA.ini), 02_probeB
//     02_side/           01_s3.bmp, side.qini; tool 01_probeB
//   parts/02_pipe/01_outer/  01_s4.bmp; tool 01_probeA
//   tools/01_probeA (Device ENCODER, with .vq2 and .bmp), 02_probeB (Device arm),
//         03_probeC (Device Encoder), 04_probeD (no Device key)
//   misc/missing.bmp
void WizardTreeFixture::buildSampleTree() const
{
    const std::string w = "vq3d_settings/";
    writeFile(w + "parts/01_plate/plate.bmp");
    writeFile(w + "parts/01_plate/IsPermanent");
    writeFile(w + "parts/01_plate/01_top/01_s1.bmp");
    writeFile(w + "parts/01_plate/01_top/02_s2.bmp");
    writeFile(w + "parts/01_plate/01_top/01_probeA/probeA.vq2", "local");
    writeFile(w + "parts/01_plate/01_top/01_probeA/probeA.ini");
    makeFolder(w + "parts/01_plate/01_top/02_probeB");
    writeFile(w + "parts/01_plate/02_side/01_s3.bmp");
    // "side" is the one region with a .qini file, which changes the tools that suit it.
    writeFile(w + "parts/01_plate/02_side/side.qini", "[QuadFile]\r\nName=side.quads\r\n");
    makeFolder(w + "parts/01_plate/02_side/01_probeB");
    writeFile(w + "parts/02_pipe/01_outer/01_s4.bmp");
    makeFolder(w + "parts/02_pipe/01_outer/01_probeA");
    writeFile(w + "tools/01_probeA/probeA.tini", "[Probe]\r\nElements=64\r\n[PositionCapture]\r\nDevice=ENCODER\r\n");
    writeFile(w + "tools/01_probeA/probeA.vq2", "master");
    writeFile(w + "tools/01_probeA/probeA.bmp");
    writeFile(w + "tools/02_probeB/probeB.tini", "[PositionCapture]\r\nDevice=arm\r\n");
    writeFile(w + "tools/03_probeC/probeC.tini", "[PositionCapture]\r\nDevice = Encoder\r\n");
    writeFile(w + "tools/04_probeD/probeD.tini", "[Probe]\r\nElements=16\r\n");
    writeFile(w + "misc/missing.bmp");
}
