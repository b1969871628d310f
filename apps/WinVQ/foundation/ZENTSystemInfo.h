#pragma once

// System information, made through the class factory ("ZENTSystemInfo"):
// the program's folders. Paths have the program's form, without a trailing
// backslash. The company, data and documents folders are created when
// missing (the folder and its parent, never higher levels); failures to
// create them are not reported.
//
// Called from the user-interface thread and from start-up code.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTString.h"

class ZENTSystemInfo : public ZENTObject {
public:
    // The all-users application-data folder followed by "\Zent Labs".
    virtual ZENTString getCompanyDataFolder() = 0;
    // The same folder (the start-up's rename of an older folder finds it here).
    virtual ZENTString getLegacyCompanyDataFolder() = 0;
    virtual ZENTString getCurrentDirectory() = 0;
    virtual ZENTString getProgramFolder() = 0;
    // The all-users application-data folder followed by "\Zent Labs\Vortaq 2".
    virtual ZENTString getDataFolder() = 0;
    // The all-users documents folder followed by "\Zent Labs\Vortaq 2".
    virtual ZENTString getDocumentsFolder() = 0;
};
ZENT_CLASS_KEY(ZENTSystemInfo)
