#include "ZENTFileNTFSMFC.h"

#include "ZENTString.h"

#include "WinFileAccess.h"

#include <string>

std::uint32_t ZENTFileNTFSMFC::grantAccess(const ZENTString& path, const ZENTString& account, std::uint32_t mask)
{
    if (path.getLength() == 0 || account.getLength() == 0 || mask == 0) {
        return errorInvalidParameter;
    }
    // Account names are matched without regard to case, as the platform does.
    if (!account.equals(ZENTString("Users"), true)) {
        return errorNoneMapped;
    }
    std::string nativeForm;
    path.toStdString(nativeForm);
    return outside::win::grantGroupAccess(nativeForm);
}
