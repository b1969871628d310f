#pragma once

// A 2-D picture of 32-bit pixels 0xAARRGGBB that a renderer draws into: the
// screen of a display adapter (a primary surface) or a picture in memory (an
// off-screen surface). Portable code makes surfaces through the class
// factory ("ZENTRenderSurface") and never names the back end.
//
// A surface is set up (size, domain, memory placement, flags), then
// created; it may be locked and unlocked any number of times, destroyed and
// created again. While it is locked, pixel (x, y) is the word at
// getPixels() + y x (getPitch() / 4) + x: rows are addressed with the pitch,
// never with the width.
//
// Domains: 0 primary surface of adapter 0, 1 off-screen surface of adapter 0
// (the default), 2 primary surface of adapter 1, 3 off-screen surface of
// adapter 1. Memory placement of an off-screen surface: 0 video, 1 system,
// 2 either (the default). Changing them on a created surface takes effect
// at the next create.
//
// The print fields are set by whoever asks for printing and read when a
// drawing pass on the surface ends.
//
// Threads: the back end serialises locking and filling with a lock of its
// own; the set-up fields belong to the surface's owner.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTRect2.h"
#include "ZENTSize2.h"
#include "ZENTString.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZENTRenderSurface : public ZENTObject {
public:
    static constexpr std::uint32_t domainPrimary = 0;
    static constexpr std::uint32_t domainOffscreen = 1;
    static constexpr std::uint32_t domainSecondPrimary = 2;
    static constexpr std::uint32_t domainSecondOffscreen = 3;

    static constexpr std::uint32_t placementVideo = 0;
    static constexpr std::uint32_t placementSystem = 1;
    static constexpr std::uint32_t placementEither = 2;

    ZENTRenderSurface();
    ~ZENTRenderSurface() override;

    ZENTRenderSurface(const ZENTRenderSurface&) = delete;
    ZENTRenderSurface& operator=(const ZENTRenderSurface&) = delete;

    void setSize(const ZENTSize2& size) { m_size = size; }
    const ZENTSize2& getSize() const { return m_size; }
    void setSurfaceDomain(std::uint32_t domain) { m_domain = domain; }
    std::uint32_t getSurfaceDomain() const { return m_domain; }
    // Domains 2 and 3.
    bool getIsOnSecondAdapter() const { return m_domain == domainSecondPrimary || m_domain == domainSecondOffscreen; }
    // A blit clipped against this surface logs no warning.
    void setClipsQuietly(bool quietly) { m_clipsQuietly = quietly; }
    bool getClipsQuietly() const { return m_clipsQuietly; }
    void setIsLocked(bool locked) { m_isLocked.store(locked); }
    bool getIsLocked() const { return m_isLocked.load(); }
    // The document name when the surface is printed.
    void setName(const ZENTString& name) { m_name = name; }
    const ZENTString& getName() const { return m_name; }
    void setPrintKeepsAspectRatio(bool keeps) { m_printKeepsAspectRatio = keeps; }
    bool getPrintKeepsAspectRatio() const { return m_printKeepsAspectRatio; }
    void setPrintFitsPage(bool fits) { m_printFitsPage = fits; }
    bool getPrintFitsPage() const { return m_printFitsPage; }
    void setPrintShowsDialog(bool shows) { m_printShowsDialog = shows; }
    bool getPrintShowsDialog() const { return m_printShowsDialog; }

    // Pixel access begins (sets the locked flag) and ends (clears it).
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Makes the platform surface from size, domain and placement; a primary
    // surface takes the screen's size. Pixels are 32 bits.
    virtual void create() = 0;
    // Frees the platform surface; the object stays and can be created again.
    virtual void destroy() = 0;

    virtual void setMemoryPlacement(std::uint32_t placement) { m_memoryPlacement = placement; }
    virtual std::uint32_t getMemoryPlacement() { return m_memoryPlacement; }
    // 1: the drawing pass on the surface prints it when it ends.
    virtual void setPrintRequest(std::uint32_t request) { m_printRequest = request; }
    virtual std::uint32_t getPrintRequest() { return m_printRequest; }
    // Picture pixels per metre of paper, across and down.
    virtual void setPrintResolution(const ZENTSize2& resolution) { m_printResolution = resolution; }
    virtual ZENTSize2 getPrintResolution() { return m_printResolution; }

    // Copies an extent of another surface one to one (platform blitter).
    virtual void blit(ZENTRenderSurface* source, const ZENTPoint2& sourcePoint, const ZENTSize2& extent,
        const ZENTPoint2& destinationPoint)
        = 0;
    // Stretches the whole source into a rectangle (platform blitter).
    virtual void blit(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, const ZENTSize2& destinationExtent)
        = 0;
    // Software copy combining pixels by a raster operation.
    virtual void blitROP(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, std::uint32_t rasterOperation,
        std::uint32_t offset)
        = 0;
    // Software copy of the source pixels that differ from the key colour;
    // a non-zero blendShift blends them in.
    virtual void blitBlended(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint, std::uint32_t keyColour,
        std::uint32_t blendShift)
        = 0;
    // Copies the whole source, clipped to this surface (platform blitter).
    virtual void blit(ZENTRenderSurface* source, const ZENTPoint2& destinationPoint) = 0;
    // Fills with opaque black.
    virtual void clear() = 0;
    // Fills the part of outer that lies outside inner.
    virtual void drawFrame(const ZENTRect2& outer, const ZENTRect2& inner, std::uint32_t colour) = 0;
    // Fills with the colour made opaque.
    virtual void clear(std::uint32_t colour) = 0;
    virtual void fillRectangle(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t colour) = 0;
    // Pixel (0, 0) and the bytes from one row to the next; only while locked.
    virtual std::uint32_t* getPixels() = 0;
    virtual std::int32_t getPitch() = 0;
    // A 24-bit bitmap file: mode 0 takes the bitmap's size, 1 and 2 scale it
    // to the current size as resample does.
    virtual void loadBitmap(const ZENTString& fileName, std::uint32_t resampleMode) = 0;
    // Writes the picture as a 32-bit bitmap file.
    virtual void saveBitmap(const ZENTString& fileName) = 0;
    // The bytes of the 32-bit bitmap file saveBitmap writes, from size.dX x
    // size.dY pixels, rows pitchBytes apart: also for a picture assembled
    // from several surfaces, larger than one surface may be. The resolution
    // is in pixels per metre (1000 unless both are positive); empty when the
    // picture cannot be encoded.
    static std::vector<std::uint8_t> encodeBitmap(
        const std::uint32_t* pixels, const ZENTSize2& size, std::int32_t pitchBytes, const ZENTSize2& resolution);
    // Writes encoded bitmap bytes to the file; a file error when they are
    // empty or the file cannot be written whole.
    static void writeBitmapFile(const ZENTString& fileName, const std::vector<std::uint8_t>& bytes);
    // About the centre, in 1/1024 of a turn.
    virtual void rotate(std::int32_t angle) = 0;
    // A new size with the picture rescaled: mode 0 nothing, 1 platform
    // stretch, 2 nearest neighbour.
    virtual void resample(const ZENTSize2& size, std::uint32_t mode) = 0;
    virtual void scaleBrightness(std::uint32_t factor) = 0;
    // Red, green and blue times factor / 256 inside the rectangle.
    virtual void scaleBrightness(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t factor) = 0;
    virtual void makeGreyscale(std::uint32_t channel) = 0;
    // Each pixel becomes the grey of one channel (0 red, 1 green, 2 blue).
    virtual void makeGreyscale(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t channel) = 0;
    virtual void hatch(std::uint32_t colour) = 0;
    // Every third pixel of a row, one further on each row, takes the colour.
    virtual void hatch(const ZENTPoint2& point, const ZENTSize2& extent, std::uint32_t colour) = 0;
    // Re-creates destination like this surface and copies the picture into
    // it, mirrored as asked.
    virtual void copyMirrored(bool mirrorX, bool mirrorY, ZENTRenderSurface* destination) = 0;

private:
    ZENTSize2 m_size { 2, 2 };
    std::atomic<bool> m_isLocked { false };
    bool m_clipsQuietly = false;
    bool m_printKeepsAspectRatio = true;
    bool m_printFitsPage = false;
    bool m_printShowsDialog = false;
    std::uint32_t m_domain = domainOffscreen;
    std::uint32_t m_memoryPlacement = placementEither;
    std::uint32_t m_printRequest = 0;
    ZENTSize2 m_printResolution { -1, -1 };
    ZENTString m_name { "ZENTRenderSurface" };
};
ZENT_CLASS_KEY(ZENTRenderSurface)
