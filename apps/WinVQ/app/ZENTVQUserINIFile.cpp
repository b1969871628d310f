/*
 * Passes both calls to the singleton, deleting what it releases.
 */
#include "ZENTVQUserINIFile.h"

ZENTVQUserINIFile* getUserINIFile()
{
    return ZENTVQUserINIFile::getInstance();
}

void releaseUserINIFile()
{
    delete ZENTVQUserINIFile::releaseInstance();
}
