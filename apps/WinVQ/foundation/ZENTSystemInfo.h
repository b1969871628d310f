#pragma once

// System information, made through the class factory ("ZENTSystemInfo"):
// the displays and their metrics, the program's folders, environment
// variables, memory, free disk space, the parent windows' client areas and
// the Ctrl and Shift keys.
//
// Folders: paths have the program's form, without a trailing backslash. The
// company, data and documents folders are created when missing (the folder
// and its parent, never higher levels); failures to create them are not
// reported.
//
// Displays: monitor 0 and 1 only (any other index throws
// ZENTExceptionInvalidMonitorIndex). Monitor sizes, pixel pitches and the
// number of displays are read once and kept for the program's life, shared
// by every object: a display change while the program runs is not seen. A
// missing monitor is 0 by 0 pixels.
//
// Design units: the widget toolkit's 16.16 fixed-point fractions of the
// design extent (height scale 1.0, width scale max(1.0, 0.75 x width /
// height of monitor 0)).
//
// Memory and disk sizes are in bytes. Memory is held in 32 bits: a size of
// 4 GiB or more answers 0xFFFFFFFF (it never wraps). A disk query that
// cannot be answered gives 0, never a size that would pass for room to
// spare.
//
// Called from the user-interface thread and from start-up code.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTRect2.h"
#include "ZENTSize2.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTSystemInfo : public ZENTObject {
public:
    static constexpr int keyCtrl = 1;
    static constexpr int keyShift = 2;

    // Resolution in pixels of monitor 0 or 1.
    virtual ZENTSize2 getMonitorSize(std::uint32_t monitor) = 0;
    // Bits per pixel of the screen.
    virtual int getColourDepth() = 0;
    // Caption plus border height, in pixels.
    virtual int getTitleBarHeight() = 0;
    // The title-bar height x design height scale / width of monitor 0.
    virtual std::uint32_t getTitleBarHeightInDesignUnits() = 0;
    // (screen width - 2 dialog frames) x design width scale / screen width.
    virtual int getScreenWidthInDesignUnits() = 0;
    // Full-screen client height x design height scale / screen height.
    virtual int getFullScreenHeightInDesignUnits() = 0;
    // Dialog-frame height x design height scale / screen height.
    virtual int getFrameHeightInDesignUnits() = 0;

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
    // The variable's value; empty when it is not set.
    virtual ZENTString getEnvironmentVariable(const ZENTString& name) = 0;

    virtual std::uint32_t getTotalPhysicalMemory() = 0;
    // Available physical memory; the total through total when it is not null.
    virtual std::uint32_t getAvailablePhysicalMemory(std::uint32_t* total) = 0;
    // Total and available physical memory of one memory status in full 64
    // bits, for shares of memory in use on machines of 4 GiB or more. This
    // default answers the 32-bit figures.
    virtual void getMemoryStatus(std::uint64_t& total, std::uint64_t& available)
    {
        std::uint32_t total32 = 0;
        available = getAvailablePhysicalMemory(&total32);
        total = total32;
    }
    // Bytes free for the calling user on the volume of path; when the path
    // cannot be asked, those of drive C:; when neither can,
    // diskFreeSpaceUnknown (all bits set).
    static constexpr std::uint64_t diskFreeSpaceUnknown = ~std::uint64_t { 0 };
    virtual std::uint64_t getDiskFreeSpace(const ZENTString& path) = 0;

    // 0, 1 or 2.
    virtual int getNumberOfDisplays() = 0;
    // Millimetres per pixel across and down on monitor 0 or 1.
    virtual double getHorizontalPixelPitch(std::uint32_t monitor) = 0;
    virtual double getVerticalPixelPitch(std::uint32_t monitor) = 0;

    // The client area in screen coordinates of parent window 0 or 1 (window
    // 1 relative to the second monitor); empty when there is no such window.
    virtual ZENTRect2 getParentWindowClientArea(int window) = 0;
    // keyCtrl or keyShift held at this moment; false for any other key.
    virtual bool getIsModifierKeyDown(int key) = 0;
};
ZENT_CLASS_KEY(ZENTSystemInfo)

ZENT_DECLARE_EXCEPTION(ZENTExceptionInvalidMonitorIndex, ZENTException, "ZENTExceptionInvalidMonitorIndex")
