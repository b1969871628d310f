/*
 * Numbers every counter object and records its release in a table indexed by that number. When the
 * static helper is destroyed, it writes each number not yet released to the debug output. After
 * that the active flag is off, and later destructors only report themselves.
 */
#include "ZENTCreationCounter.h"

#include "ZENTException.h"
#include "ZENTLogHook.h"
#include "ZENTString.h"

namespace {

bool g_active = false;
std::uint32_t g_nextInstance = 0;
// Defined before the helper so that it is built before it and destroyed
// after it.
ZENTSequence<bool> g_released(false, 256);
ZENTCreationCounter::ZENTCCStaticHelper g_staticHelper;

void writeDebug(const ZENTString& text)
{
    ZENTLogHook::writeDebugOutput(text.getWideString());
}

} // namespace

ZENTCreationCounter::ZENTCreationCounter()
{
    if (!g_active) {
        g_active = true;
    }
    m_instanceNumber = g_nextInstance;
    g_released[m_instanceNumber] = false;
    ++g_nextInstance;
    // Growing as soon as the table is full keeps a slot ready for the next number: with 256 slots,
    // creating instance 255 triggers it.
    if (g_nextInstance == g_released.getSize()) {
        const std::uint32_t oldSize = g_released.getSize();
        g_released.setSize(ZENTSequence<bool>::doubleSize);
        for (std::uint32_t i = oldSize; i < g_released.getSize(); ++i) {
            g_released[i] = false;
        }
    }
}

// A copy takes a number of its own, so its release is not mistaken for that of the source.
ZENTCreationCounter::ZENTCreationCounter(const ZENTCreationCounter&)
    : ZENTCreationCounter()
{
}

ZENTCreationCounter::~ZENTCreationCounter()
{
    // Once the helper has finished, the table may be gone too, so a late release must not write to
    // it.
    if (g_active) {
        g_released[m_instanceNumber] = true;
    } else {
        ZENTString text;
        text.format(u"ZENTCreationCounter late memory release: instance %d\n", m_instanceNumber);
        writeDebug(text);
    }
}

ZENTCreationCounter::ZENTCCStaticHelper::ZENTCCStaticHelper()
{
    g_active = true;
}

ZENTCreationCounter::ZENTCCStaticHelper::~ZENTCCStaticHelper()
{
    // An exception must not leave the destructor; a ZENTException cuts the report short and is
    // deleted here.
    try {
        writeDebug(ZENTString("ZENTCreationCounter leak detection started...\n"));
        int leaked = 0;
        for (std::uint32_t i = 0; i < g_nextInstance; ++i) {
            if (!g_released.getAt(i)) {
                ZENTString text;
                text.format(u"ZENTCreationCounter %d has leaked.\n", i);
                writeDebug(text);
                ++leaked;
            }
        }
        ZENTString text;
        text.format(u"ZENTCreationCounter leak detection ended: %d instances leaked at this point.\n", leaked);
        writeDebug(text);
    } catch (ZENTException* e) {
        delete e;
    }
    // Placed after the try block so that the flag is also cleared when the report was cut short.
    g_active = false;
}
