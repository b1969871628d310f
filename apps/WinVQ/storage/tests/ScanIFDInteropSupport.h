#pragma once

// Files of one scan directory written to a temporary folder, and the
// third-party readers' views of them, for the scan directories' interop
// tests.

#include "InteropCommand.h"
#include "ScanIFDTestSupport.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTTempFolderTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScanIFDInterop : public ZENTTempFolderTest {
protected:
    // Saves the rig's store as name and returns its native path.
    std::string save(const std::string& name)
    {
        ScanIFDTestFactory factory(scans.rig.manager);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath(name)));
        EXPECT_TRUE(ZENTIFDSerialiser::save(stream, factory, 0));
        return nativePath(name);
    }

    static std::vector<std::uint8_t> bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    // tiffinfo's report; the test fails unless it exits 0.
    static std::string tiffinfo(const std::string& path)
    {
        EXPECT_TRUE(InteropCommand::haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
        const InteropCommand::Result info = InteropCommand::run("tiffinfo " + InteropCommand::quoted(path));
        EXPECT_EQ(info.status, 0) << info.output;
        return info.output;
    }

    // What Debian's Python prints running script (with Pillow, written to
    // the folder) on path; the test fails unless it exits 0.
    std::string python(const std::string& script, const std::string& path)
    {
        using InteropCommand::debianPython;
        EXPECT_EQ(InteropCommand::run(std::string(debianPython) + " -c 'import PIL'").status, 0)
            << "Pillow (python3-pil) is missing from " << debianPython;
        writeFile("picture.py", script);
        const InteropCommand::Result result = InteropCommand::run(std::string(debianPython) + " "
            + InteropCommand::quoted(nativePath("picture.py")) + " " + InteropCommand::quoted(path));
        EXPECT_EQ(result.status, 0) << result.output.substr(0, 2000);
        return result.output;
    }

    // Pillow's mode, size and pixel bytes (hex) of the file's first picture.
    std::string pillow(const std::string& path)
    {
        std::string line = python("import sys\n"
                                  "from PIL import Image\n"
                                  "im = Image.open(sys.argv[1])\n"
                                  "print(im.mode, im.size[0], im.size[1], im.tobytes().hex())\n",
            path);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        return line;
    }

    ScanIFDTest::LoadedVersionScope version { 5, 1, 34 };
    ScanIFDTest::ScanRig scans;
};
