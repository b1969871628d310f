#include "EncToolMain.h"

#include "EncToolPlatform.h"
#include "EncToolTransform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr unsigned kBeepFrequencyHz = 100;
constexpr unsigned kBeepDurationMs = 500;

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int syntaxError()
{
    std::printf("The syntax of the command is incorrect. Try enctool -help.\n");
    return -1;
}

// Transforms every match of the folder search; stops at the first failure.
// Returns false when a transform failed; reports "no match" through anyMatch.
bool transformFolder(const std::vector<std::string>& arguments, bool& anyMatch)
{
    const std::string& sourceFolder = arguments[0];
    const std::string& sourceExtension = arguments[1];
    const std::string& destinationFolder = arguments[2];
    const std::string& destinationExtension = arguments[3];
    const std::string& password = arguments[4];

    const auto matches = enctool::findMatchingFiles(sourceFolder + "\\*." + sourceExtension);
    anyMatch = !matches.empty();
    bool ok = true;
    for (const auto& match : matches) {
        std::printf("\n");
        // The extension is looked for in the found name only, so that a dot
        // in the destination folder's name is never taken for one.
        const std::size_t dot = match.name.rfind('.');
        if (dot == std::string::npos) {
            continue;
        }
        const std::string sourcePath = sourceFolder + "\\" + match.name;
        const std::string destinationPath
            = destinationFolder + "\\" + match.name.substr(0, dot + 1) + destinationExtension;
        ok = transformFile(sourcePath, destinationPath, password);
        if (!ok) {
            break;
        }
    }
    return ok;
}

} // namespace

int runEncTool(const std::vector<std::string>& arguments)
{
    bool ok = true;
    switch (arguments.size()) {
    case 1:
        if (equalsIgnoringCase(arguments[0], "-help") || arguments[0] == "/?") {
            std::printf("enctool source_file dest_file password\n");
            std::printf("enctool source_directory source_extension dest_directory dest_extension password\n");
            return 0;
        }
        return syntaxError();
    case 3:
        ok = transformFile(arguments[0], arguments[1], arguments[2]);
        break;
    case 5: {
        bool anyMatch = false;
        ok = transformFolder(arguments, anyMatch);
        if (!anyMatch) {
            std::printf("No files matching criteria found.\n");
            return -1;
        }
        break;
    }
    default:
        return syntaxError();
    }
    if (!ok) {
        enctool::beep(kBeepFrequencyHz, kBeepDurationMs);
        return -1;
    }
    return 0;
}
