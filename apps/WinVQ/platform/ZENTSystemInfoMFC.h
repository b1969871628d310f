#pragma once

// The system information behind "ZENTSystemInfo": the program's folders,
// from the stand-in's shell folders (WINVQ_COMMON_APPDATA,
// WINVQ_COMMON_DOCUMENTS) and command line. Paths are in drive form.

#include "ZENTSystemInfo.h"

class ZENTSystemInfoMFC : public ZENTSystemInfo {
public:
    static constexpr const char* companyFolderName = "Zent Labs";

    ZENTString getCompanyDataFolder() override;
    ZENTString getLegacyCompanyDataFolder() override;
    ZENTString getCurrentDirectory() override;
    ZENTString getProgramFolder() override;
    ZENTString getDataFolder() override;
    ZENTString getDocumentsFolder() override;

private:
    enum class Shell { CommonAppData, CommonDocuments };
    // shell folder + "\" + company [+ "\" + sub folder], created when missing.
    static ZENTString buildFolder(Shell shell, const ZENTString& company, const ZENTString& subFolder);
};
