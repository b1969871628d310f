// The build's date and time texts, in a file of their own so that only it
// depends on the moment of compilation.
#include "ZENTVQAppState.h"

#ifndef WINVQ_BUILD_DATE
#define WINVQ_BUILD_DATE __DATE__
#endif
#ifndef WINVQ_BUILD_TIME
#define WINVQ_BUILD_TIME __TIME__
#endif

const char* ZENTVQAppState::getBuildDate()
{
    return WINVQ_BUILD_DATE;
}

const char* ZENTVQAppState::getBuildTime()
{
    return WINVQ_BUILD_TIME;
}
