#pragma once

// The benchmarks read the product system INI file from the program folder,
// as the program does; false (with a line on stderr) when it does not load.

#include "WinShellFolders.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQSystemINIFile.h"

#include <cstdio>
#include <cstdlib>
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

// The benchmark's class registry and the system INI file, set up when it is
// made. A fixture holds it as its first member, so both are in place before
// its settings states are made (the master state makes the colour-map
// library, which reads the INI file).
template <typename Registry>
struct BenchProgramEnvironment {
    BenchProgramEnvironment()
    {
        static Registry registry;
        setGlobalClassFactory(&registry);
        if (!loadBenchSystemINI()) {
            std::abort();
        }
    }
};
