#pragma once

// A cache that turns bitmap files into render surfaces once: skins, the
// chain image, the position arrow. Each surface is made for one (file name,
// size, resample mode) and handed out again for the same request; records
// are never removed. Made through the class factory under its own name.
//
// Ownership: the factory owns every surface it hands out and deletes them
// all when it goes; callers never delete them. The classes that use it keep
// one factory per using class in a class-wide ZENTSmartPointer.
//
// Threads: no lock; one thread at a time.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTSize2.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTRenderSurface;

class ZENTRenderSurfaceImageFactory : public ZENTObject {
public:
    // One cached surface and the request it was made for.
    class ZENTRenderSurfaceImageCorrespondence {
    public:
        ZENTRenderSurfaceImageCorrespondence() = default;
        ZENTRenderSurfaceImageCorrespondence(const ZENTRenderSurfaceImageCorrespondence&) = default;
        ZENTRenderSurfaceImageCorrespondence& operator=(const ZENTRenderSurfaceImageCorrespondence&) = default;

        bool getIsMatch(const ZENTString& fileName, const ZENTSize2& size, std::uint32_t resampleMode) const;
        void set(
            ZENTRenderSurface* surface, const ZENTString& fileName, const ZENTSize2& size, std::uint32_t resampleMode);
        ZENTRenderSurface* getRenderSurface() const { return m_surface; }

    private:
        ZENTRenderSurface* m_surface = nullptr; // owned by the factory
        ZENTString m_fileName;
        ZENTSize2 m_size { 0, 0 };
        std::uint32_t m_resampleMode = 1;
    };

    static constexpr std::uint32_t initialRecords = 4;

    ZENTRenderSurfaceImageFactory();
    // Deletes every surface handed out.
    ~ZENTRenderSurfaceImageFactory() override;

    ZENTRenderSurfaceImageFactory(const ZENTRenderSurfaceImageFactory&) = delete;
    ZENTRenderSurfaceImageFactory& operator=(const ZENTRenderSurfaceImageFactory&) = delete;

    // The surface showing the bitmap file at the size: an off-screen surface
    // in system memory, created and loaded with the mode (0 the bitmap's own
    // size, 1 platform stretch, 2 nearest neighbour) on the first request.
    // The caller does not own it. Failures to make, create or load pass on,
    // and nothing is cached for the request.
    ZENTRenderSurface* getRenderSurface(const ZENTString& fileName, const ZENTSize2& size, std::uint32_t resampleMode);

    // The records the cache holds (it doubles when full) and those in use.
    std::uint32_t getNumberOfRecords() const { return m_records.getSize(); }
    std::uint32_t getNumberOfRecordsInUse() const { return m_recordsInUse; }

private:
    ZENTSequence<ZENTRenderSurfaceImageCorrespondence> m_records { initialRecords };
    std::uint32_t m_recordsInUse = 0;
};
ZENT_CLASS_KEY(ZENTRenderSurfaceImageFactory)
