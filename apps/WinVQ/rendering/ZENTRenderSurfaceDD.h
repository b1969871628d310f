#pragma once

// The render surface of the 2-D back end, made by the class factory for
// "ZENTRenderSurface": one DirectDraw surface of 32-bit pixels on display
// adapter 0 or 1, either the adapter's screen (a primary surface, which
// takes the screen's size) or an off-screen picture. The renderer draws into
// it while it is locked.
//
// Ownership: the object holds one reference to its DirectDraw surface,
// released by destroy, by the next create and by the destructor.
//
// Threads: surfaces are used from the user-interface thread and from the
// render thread. Each surface serialises the work on it with its own
// re-entrant critical section: a colour fill holds it for the platform
// call, and lock enters it until the matching unlock, so no other thread
// locks, fills or blits the surface in between. Operations on two surfaces
// enter the section of the surface they are called on first.
//
// Failures throw the exceptions below, each with its class name as text;
// a colour fill that the platform refuses is logged as a warning
// (ZENTExceptionRenderSurfaceBlitFail) and never thrown. The blits and the
// region effects clip to the surfaces and log the last problem they found
// (an edge clipped, unless a surface involved clips quietly; a refused
// blit; an unknown raster operation) as one warning once their locks are
// released; they never throw it. A surface lost
// through a display change refuses locks and fills until it is created
// again; nothing restores it.

#include "ZENTCriticalSectionMFC.h"
#include "ZENTException.h"
#include "ZENTRenderSurface.h"

#include "DDraw.h"

ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceCreateFail, ZENTException, "ZENTExceptionRenderSurfaceCreateFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderSurfaceInvalidRAMSource, ZENTException, "ZENTExceptionRenderSurfaceInvalidRAMSource")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderSurfaceInvalidBitDepth, ZENTException, "ZENTExceptionRenderSurfaceInvalidBitDepth")
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceLockFail, ZENTException, "ZENTExceptionRenderSurfaceLockFail")
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceUnlockFail, ZENTException, "ZENTExceptionRenderSurfaceUnlockFail")
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceUnlocked, ZENTException, "ZENTExceptionRenderSurfaceUnlocked")
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceBlitFail, ZENTException, "ZENTExceptionRenderSurfaceBlitFail")
// Problems of the blits and region effects, logged as warnings, never thrown.
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceBlitInvalidRectangleWidth, ZENTException,
    "ZENTExceptionRenderSurfaceBlitInvalidRectangleWidth")
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceBlitInvalidRectangleHeight, ZENTException,
    "ZENTExceptionRenderSurfaceBlitInvalidRectangleHeight")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderSurfaceUnsupportedROP, ZENTException, "ZENTExceptionRenderSurfaceUnsupportedROP")
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurfaceUnsupportedResampleType, ZENTException,
    "ZENTExceptionRenderSurfaceUnsupportedResampleType")
// A bitmap file that is not an uncompressed 24-bit bottom-up picture whose
// pixels lie inside the file.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderSurfaceInvalidBitmapFile, ZENTException, "ZENTExceptionRenderSurfaceInvalidBitmapFile")

class ZENTRenderSurfaceDD : public ZENTRenderSurface {
public:
    ZENTRenderSurfaceDD();
    ~ZENTRenderSurfaceDD() override;

    // Enters the critical section, then locks the whole surface without
    // waiting for a busy blitter. Throws ZENTExceptionRenderSurfaceLockFail
    // (the section left again) when the platform refuses, the surface is
    // lost or not created.
    void lock() override;
    // Ends pixel access and leaves the section the lock entered. Throws
    // ZENTExceptionRenderSurfaceUnlockFail when the surface is not locked or
    // the platform refuses; pixel access has ended either way.
    void unlock() override;
    // Makes sure the adapters a new renderer opens are open, releases the
    // old surface, and makes a primary surface (domains 0 and 2, in video
    // memory, else in system memory) or an off-screen surface (domains 1 and
    // 3, in the placement's memory, cleared to opaque black).
    void create() override;
    // Releases the surface (unlocking it first); harmless when there is none.
    void destroy() override;

    void blit(ZENTRenderSurface* source, const ZENTPoint2& sourcePoint, const ZENTSize2& extent,
        const ZENTPoint2& destinationPoint) override;
    void blit(
        ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, const ZENTSize2& destinationExtent) override;
    void blitROP(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, std::uint32_t rasterOperation,
        std::uint32_t offset) override;
    void blitBlended(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, std::uint32_t keyColour,
        std::uint32_t blendShift) override;
    void blit(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint) override;
    // Opaque black, 0xFF000000.
    void clear() override;
    // The eight pieces of outer around inner, each clipped to the surface;
    // a piece left empty is skipped.
    void drawFrame(const ZENTRect2& outer, const ZENTRect2& inner, std::uint32_t colour) override;
    // colour | 0xFF000000.
    void clear(std::uint32_t colour) override;
    // From point to point + extent (right and bottom excluded), colour made
    // opaque; not clipped: a rectangle not inside the surface is refused
    // (and logged).
    void fillRectangle(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t colour) override;
    // Only while locked, else ZENTExceptionRenderSurfaceUnlocked.
    std::uint32_t* getPixels() override;
    std::int32_t getPitch() override;
    // Reads a 24-bit BMP file, by its name or else from the program's
    // folder (ZENTExceptionFileError when neither opens); a file of any
    // other kind, or one whose headers point outside it, throws
    // ZENTExceptionRenderSurfaceInvalidBitmapFile. Types 1 and 2 fit it to
    // the created surface's size, type 0 re-creates the surface at its size.
    void loadBitmap(const ZENTString& fileName, std::uint32_t resampleMode) override;
    // Writes a 32-bit BMP file; a file that cannot be created or written
    // throws ZENTExceptionFileError.
    void saveBitmap(const ZENTString& fileName) override;
    void rotate(std::int32_t angle) override;
    void resample(const ZENTSize2& size, std::uint32_t mode) override;
    void scaleBrightness(std::uint32_t factor) override;
    void scaleBrightness(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t factor) override;
    void makeGreyscale(std::uint32_t channel) override;
    void makeGreyscale(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t channel) override;
    void hatch(std::uint32_t colour) override;
    void hatch(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t colour) override;
    void copyMirrored(bool mirrorX, bool mirrorY, ZENTRenderSurface* destination) override;

    virtual void enterCriticalSection();
    virtual void leaveCriticalSection();

    // The description the last lock filled (width, height, pitch, pixels);
    // only while locked, else ZENTExceptionRenderSurfaceUnlocked.
    const outside::ddraw::DDSURFACEDESC2& getSurfaceDescription();
    // The wrapped surface (not a new reference); null before creation.
    outside::ddraw::IDirectDrawSurface7* getDirectDrawSurface() const { return m_directDrawSurface; }

private:
    void requireLocked() const;
    void colourFill(const outside::ddraw::RECT* rectangle, std::uint32_t fillColour);
    void createPrimary(std::uint32_t adapter);
    void createOffscreen(std::uint32_t adapter);

    outside::ddraw::IDirectDrawSurface7* m_directDrawSurface = nullptr; // one reference held
    outside::ddraw::DDSURFACEDESC2 m_description;
    ZENTCriticalSectionMFC m_criticalSection;
};
