/*
 * Hands out shared fonts from a table searched linearly by parameter set, loading a font when no
 * entry matches. The first m_count slots of the table are in use; the lock covers both search and
 * insertion, so two threads asking for the same font cannot load it twice.
 */
#include "ZENTFastgraphFontFactorySingleton.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSection.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"

#include <memory>

ZENTFastgraphFontFactorySingleton::ZENTFontParams::ZENTFontParams(const ZENTString& name, std::uint32_t size,
    std::uint32_t colour, std::uint8_t styleByte, std::uint8_t smoothed, std::uint8_t outlined,
    std::uint32_t outlineColour)
    : name(name)
    , size(size)
    , colour(colour)
    , styleByte(styleByte)
    , smoothed(smoothed)
    , outlined(outlined)
    , outlineColour(outlineColour)
{
}

bool ZENTFastgraphFontFactorySingleton::ZENTFontParams::operator==(const ZENTFontParams& other) const
{
    return name == other.name && size == other.size && colour == other.colour && styleByte == other.styleByte
        && smoothed == other.smoothed && outlined == other.outlined && outlineColour == other.outlineColour;
}

void ZENTFastgraphFontFactorySingleton::ZENTFastgraphFontCorrespondence::set(
    const ZENTFontParams& params, ZENTBitmapFont* font)
{
    m_params = params;
    m_font = font;
}

ZENTFastgraphFontFactorySingleton::ZENTFastgraphFontFactorySingleton()
    : m_criticalSection(createFromClassFactory<ZENTCriticalSection>(globalClassFactory))
{
}

ZENTFastgraphFontFactorySingleton::~ZENTFastgraphFontFactorySingleton()
{
    {
        // The inner block ends the lock's life before the critical section it refers to is
        // deleted.
        ZENTCriticalSectionLock lock(m_criticalSection);
        for (std::uint32_t i = 0; i < m_count; ++i) {
            delete m_correspondences[i].getFont();
        }
        m_count = 0;
    }
    delete m_criticalSection;
}

void ZENTFastgraphFontFactorySingleton::destroyInstance()
{
    delete releaseInstance();
}

std::uint32_t ZENTFastgraphFontFactorySingleton::scaleFontSize(std::uint32_t size)
{
    ZENTSmartPointer2<ZENTSystemInfo> systemInfo(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const std::uint32_t height = static_cast<std::uint32_t>(systemInfo->getMonitorSize(0).getdY());
    // The factors reduce to size * height / 98304, rounded down: 1024 on 1080 lines gives 11. The
    // product stays within 32 bits while size * height is below 8388608.
    return size * 8u * height * 64u / 50331648u;
}

ZENTBitmapFont* ZENTFastgraphFontFactorySingleton::getFont(const ZENTString& name, std::uint32_t size,
    std::uint32_t colour, std::uint8_t styleByte, bool smoothed, bool outlined, std::uint32_t outlineColour)
{
    ZENTCriticalSectionLock lock(m_criticalSection);
    // The key holds the scaled size, so nominal sizes that round to the same result share a font:
    // on 768 lines both 1024 and 1100 give 8.
    const ZENTFontParams key(
        name, scaleFontSize(size), colour, styleByte, smoothed ? 1 : 0, outlined ? 1 : 0, outlineColour);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (m_correspondences[i].matches(key)) {
            return m_correspondences[i].getFont();
        }
    }
    if (m_count == m_correspondences.getSize()) {
        m_correspondences.setSize(ZENTSequence<ZENTFastgraphFontCorrespondence>::doubleSize);
    }
    // Holds the font until it is in the table, so a load that throws deletes it. The count is
    // raised only after the load, which leaves the slot free for the next request.
    std::unique_ptr<ZENTBitmapFont> font(createFromClassFactory<ZENTBitmapFont>(globalClassFactory));
    font->load(name, key.size, colour, styleByte, smoothed, outlined, outlineColour);
    m_correspondences[m_count].set(key, font.get());
    ++m_count;
    return font.release();
}
