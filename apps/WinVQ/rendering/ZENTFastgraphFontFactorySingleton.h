#pragma once

// The one place widgets and views get fonts from: a font by name, nominal
// size, colours and style bytes. The nominal size is scaled to the height
// of monitor 0 (size x height / 98304, so 1024 gives 8 on a 768-line
// screen and 12 on a 1200-line one); the font is loaded once per parameter
// set and kept until the factory goes, so widgets share it.
//
// Lifetime: made on first use (getInstance, under the singleton's lock);
// destroyed by destroyInstance at the application's shutdown, which deletes
// every font it handed out.
//
// Ownership: the factory owns its fonts; callers never delete them.
// Threads: getFont may be called from any thread; its critical section is
// held for the whole call, the load included. The fonts themselves are
// used by one thread at a time.

#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTSingletonT.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTBitmapFont;
class ZENTCriticalSection;

class ZENTFastgraphFontFactorySingleton : public ZENTSingletonT<ZENTFastgraphFontFactorySingleton> {
public:
    // The cache key: the name, the screen-scaled size, the colours and the
    // style bytes (styleByte is part of the key though no font uses it).
    class ZENTFontParams : public ZENTObject {
    public:
        ZENTFontParams() = default;
        ZENTFontParams(const ZENTString& name, std::uint32_t size, std::uint32_t colour, std::uint8_t styleByte,
            std::uint8_t smoothed, std::uint8_t outlined, std::uint32_t outlineColour);
        ZENTFontParams(const ZENTFontParams&) = default;
        ZENTFontParams& operator=(const ZENTFontParams&) = default;

        bool operator==(const ZENTFontParams& other) const;

        ZENTString name;
        std::uint32_t size = 0;
        std::uint32_t colour = 0xFF000000u;
        std::uint8_t styleByte = 0;
        std::uint8_t smoothed = 0;
        std::uint8_t outlined = 0;
        std::uint32_t outlineColour = 0xFF000000u;
    };

    // One cached font and its key.
    class ZENTFastgraphFontCorrespondence : public ZENTObject {
    public:
        ZENTFastgraphFontCorrespondence() = default;
        ZENTFastgraphFontCorrespondence(const ZENTFastgraphFontCorrespondence&) = default;
        ZENTFastgraphFontCorrespondence& operator=(const ZENTFastgraphFontCorrespondence&) = default;

        bool matches(const ZENTFontParams& params) const { return m_params == params; }
        void set(const ZENTFontParams& params, ZENTBitmapFont* font);
        ZENTBitmapFont* getFont() const { return m_font; }

    private:
        ZENTFontParams m_params;
        ZENTBitmapFont* m_font = nullptr; // owned by the factory
    };

    // Deletes every cached font under the critical section, then the section.
    ~ZENTFastgraphFontFactorySingleton() override;

    ZENTFastgraphFontFactorySingleton(const ZENTFastgraphFontFactorySingleton&) = delete;
    ZENTFastgraphFontFactorySingleton& operator=(const ZENTFastgraphFontFactorySingleton&) = delete;

    using ZENTSingletonT<ZENTFastgraphFontFactorySingleton>::getInstance;
    // Deletes the factory, when there is one, and forgets it.
    static void destroyInstance();

    // The font for the parameters, loaded at the scaled size on the first
    // request. The caller does not own it. A load that fails throws on and
    // caches nothing, so a later call tries again.
    ZENTBitmapFont* getFont(const ZENTString& name, std::uint32_t size, std::uint32_t colour, std::uint8_t styleByte,
        bool smoothed, bool outlined, std::uint32_t outlineColour);

    // size x 8 x H x 64 / 50331648 in 32-bit unsigned arithmetic, H the
    // height of monitor 0 in pixels.
    std::uint32_t scaleFontSize(std::uint32_t size);

    std::uint32_t getNumberOfFonts() const { return m_count; }

private:
    friend class ZENTSingletonT<ZENTFastgraphFontFactorySingleton>;
    ZENTFastgraphFontFactorySingleton();

    ZENTSequence<ZENTFastgraphFontCorrespondence> m_correspondences; // doubles when full
    std::uint32_t m_count = 0;
    ZENTCriticalSection* m_criticalSection = nullptr; // owned
};
