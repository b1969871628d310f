// A library of one component that registers its code texts when loaded.
#include "ZENTError.h"

#define TEXT_(n) "component " #n " failure"
#define TEXT(n) TEXT_(n)

static const char* getCodeString(int32_t code)
{
    if (code == ((COMPONENT << 16) | 1))
        return TEXT(COMPONENT);
    return "Unknown";
}

__attribute__((constructor)) static void registerOnLoad(void)
{
    ZENT_InitErrorService();
    ZENT_RegisterGetCodeStringFunction(COMPONENT, getCodeString);
}
