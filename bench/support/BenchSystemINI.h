#pragma once

// The benchmarks read the product system INI file from the program folder,
// as the program does; false (with a line on stderr) when it does not load.

#include "WinShellFolders.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQSystemINIFile.h"

#include <cstdio>
#include <string>

inline bool loadBenchSystemINI()
{
    const std::string path = outside::win::getProgramFolder() + "\\ini_files\\WinVQSystem.eini";
    ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
    file->setFileName(ZENTString(path));
    file->setIsReadOnly(true);
    try {
        if (file->load()) {
            return true;
        }
    } catch (ZENTException* e) {
        delete e;
    }
    std::fprintf(stderr, "the system INI file %s does not load\n", path.c_str());
    return false;
}
