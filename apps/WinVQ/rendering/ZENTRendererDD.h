#pragma once

// The DirectDraw back end of the 2-D renderer. Class-wide, it keeps one
// DirectDraw object per display adapter for the whole run: adapter 0 is the
// main display, adapter 1 a second display. A new renderer opens the
// adapters below getNumberOfAdapters() (adapter 0); adapter 1 opens on first
// use. Surfaces ask getDirectDraw for their adapter's object each time they
// are created.
//
// Adapters are found by enumerating the display devices and comparing each
// driver name, case-sensitively, with "\\.\DISPLAY" and the adapter number
// + 1 and, for adapter 0 only, also with "display" (the primary display
// driver); the first device in the platform's order that matches is opened.
//
// Threads: the user-interface thread and the render thread both create
// surfaces, so the slots are guarded by one process-wide lock: an adapter is
// opened once, and a request that finds it being opened waits for it. An
// adapter that cannot be opened leaves its slot empty, and the next request
// tries again. The objects are released when the program ends.

#include "ZENTException.h"
#include "ZENTRenderer.h"

#include "DDraw.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(ZENTRendererExceptionCreateFail, ZENTException, "ZENTRendererExceptionCreateFail")
ZENT_DECLARE_EXCEPTION(ZENTRendererExceptionMissingAdapter, ZENTException, "ZENTRendererExceptionMissingAdapter")

class ZENTRendererDD : public ZENTRenderer {
public:
    static constexpr std::uint32_t numberOfAdapterSlots = 2;

    // Holds one adapter's DirectDraw object and releases it when destroyed
    // at program end.
    class ZENTDDReleaser {
    public:
        ZENTDDReleaser() = default;
        ~ZENTDDReleaser() { release(); }
        ZENTDDReleaser(const ZENTDDReleaser&) = delete;
        ZENTDDReleaser& operator=(const ZENTDDReleaser&) = delete;

        outside::ddraw::IDirectDraw7* get() const { return m_directDraw; }
        // Takes the object's reference.
        void set(outside::ddraw::IDirectDraw7* directDraw) { m_directDraw = directDraw; }
        void release();

    private:
        outside::ddraw::IDirectDraw7* m_directDraw = nullptr;
    };

    // What the enumeration looks for and what it found: the device's GUID,
    // or none for the primary display driver.
    struct AdapterSearch {
        std::uint32_t adapter = 0;
        bool found = false;
        bool hasGuid = false;
        outside::ddraw::GUID guid;
    };

    // Opens adapter index (0 or 1); does nothing when it is open already.
    // Throws ZENTRendererExceptionMissingAdapter for an index above 1 and
    // ZENTRendererExceptionCreateFail when the enumeration fails, no device
    // matches, or the DirectDraw object cannot be made or set up.
    static void openAdapter(std::uint32_t index);
    // The adapter's DirectDraw object (not a new reference), opened first
    // when its slot is empty. An index above 1, or an adapter that stays
    // unopened, throws ZENTRendererExceptionMissingAdapter; the exceptions of
    // opening pass through.
    static outside::ddraw::IDirectDraw7* getDirectDraw(std::uint32_t index);
    // Opens the adapters that a new renderer opens: every index below
    // getNumberOfAdapters() whose slot is empty.
    static void openAdaptersOfNewRenderer();
    // Whether the slot holds an object (false for indices above 1).
    static bool getIsAdapterOpen(std::uint32_t index);

    // The enumeration's callback: takes the first device whose driver name
    // is one of the search's wanted names (context: an AdapterSearch).
    static outside::ddraw::BOOL enumerateAdapterCallback(
        outside::ddraw::GUID* guid, const char* description, const char* driverName, void* context);

    // Releases both adapters now, as the program's end does; the next
    // request opens them again. For tests that change the displays.
    static void releaseAdapters();
};
