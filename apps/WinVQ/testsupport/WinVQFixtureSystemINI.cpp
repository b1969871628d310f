/*
 * Points the process-wide system INI file at the fixture and loads it, or deletes it again. A
 * failed load ends the process, so no test runs on missing settings.
 */
#include "WinVQFixtureSystemINI.h"

#include "ZENTException.h"
#include "ZENTVQSystemINIFile.h"

#include "WinShellFolders.h"

#include <cstdio>
#include <cstdlib>

namespace WinVQTest {

std::string fixtureSystemINIPath()
{
    return outside::win::getProgramFolder() + "\\ini_files\\" WINVQ_FIXTURE_SYSTEM_INI_NAME;
}

void installFixtureSystemINI()
{
    const std::string path = fixtureSystemINIPath();
    ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
    file->setFileName(ZENTString(path));
    file->setIsReadOnly(true);
    bool loaded = false;
    // A load can fail by throwing or by returning false; both leave loaded false and reach the
    // abort below.
    try {
        loaded = file->load();
    } catch (ZENTException* e) {
        delete e;
    }
    if (!loaded) {
        std::fprintf(stderr, "test environment: the fixture system INI file %s does not load\n", path.c_str());
        std::abort();
    }
}

void removeSystemINI()
{
    delete ZENTVQSystemINIFile::releaseInstance();
}

} // namespace WinVQTest
