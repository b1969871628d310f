#pragma once

// The system information behind "ZENTSystemInfo", over the stand-in's
// displays, keyboard, memory and disk calls, shell folders and command line.
// Paths are in drive form.
//
// The display caches (monitor sizes, pixel pitches, number of displays) are
// process-wide and filled on first use; they have their own lock, so a
// first call from another thread is safe too.
//
// The parent windows' client areas come from the window binding, which
// installs a lookup with setParentWindowLookup; until then there is no
// parent window and the area is empty.

#include "ZENTSystemInfo.h"

class ZENTSystemInfoMFC : public ZENTSystemInfo {
public:
    static constexpr const char* companyFolderName = "Zent Labs";

    // The pitches kept when the device gives no usable size.
    static constexpr double fallbackHorizontalPitch = 0.00024375;
    static constexpr double fallbackVerticalPitch = 0.000244140625; // 2 to the power -12

    ZENTSize2 getMonitorSize(std::uint32_t monitor) override;
    int getColourDepth() override;
    int getTitleBarHeight() override;
    std::uint32_t getTitleBarHeightInDesignUnits() override;
    int getScreenWidthInDesignUnits() override;
    int getFullScreenHeightInDesignUnits() override;
    int getFrameHeightInDesignUnits() override;

    ZENTString getCompanyDataFolder() override;
    ZENTString getLegacyCompanyDataFolder() override;
    ZENTString getCurrentDirectory() override;
    ZENTString getProgramFolder() override;
    ZENTString getDataFolder() override;
    ZENTString getDocumentsFolder() override;
    ZENTString getEnvironmentVariable(const ZENTString& name) override;

    std::uint32_t getTotalPhysicalMemory() override;
    std::uint32_t getAvailablePhysicalMemory(std::uint32_t* total) override;
    void getMemoryStatus(std::uint64_t& total, std::uint64_t& available) override;
    std::uint64_t getDiskFreeSpace(const ZENTString& path) override;

    int getNumberOfDisplays() override;
    double getHorizontalPixelPitch(std::uint32_t monitor) override;
    double getVerticalPixelPitch(std::uint32_t monitor) override;

    ZENTRect2 getParentWindowClientArea(int window) override;
    bool getIsModifierKeyDown(int key) override;

    // A parent frame window's client rectangle in screen coordinates.
    struct ScreenRect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // Fills area and answers true when parent window 0 or 1 is a frame
    // window; null (the default) means no parent window exists.
    using ParentWindowLookup = bool (*)(int window, ScreenRect& area);
    static void setParentWindowLookup(ParentWindowLookup lookup);

    // A byte count held in 32 bits: 0xFFFFFFFF for 4 GiB or more.
    static std::uint32_t clampTo32Bits(std::uint64_t bytes);

    // Forgets the display caches. The program never does; tests that change
    // the displays between cases do.
    static void resetDisplayCaches();

private:
    enum class Shell { CommonAppData, CommonDocuments };
    // shell folder + "\" + company [+ "\" + sub folder], created when missing.
    static ZENTString buildFolder(Shell shell, const ZENTString& company, const ZENTString& subFolder);
    // The toolkit's design scale (16.16) from the size of monitor 0.
    ZENTSize2 getDesignScale();
    double getPixelPitch(std::uint32_t monitor, bool horizontal);
};
