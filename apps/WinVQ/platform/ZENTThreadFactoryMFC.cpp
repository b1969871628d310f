/*
 * Starts a thread for an object, runs the object there with a stop token, and reports start and
 * exit to the debugger output. createThread stores the thread in m_thread, which is all that
 * killThread works on. A later createThread replaces it, so killThread reaches only the newest
 * thread.
 */
#include "ZENTThreadFactoryMFC.h"

#include "ZENTDebugString.h"
#include "ZENTString.h"
#include "ZENTThreadable.h"
#include "ZENTTypeName.h"

#include "WinThreads.h"

#include <cstdint>
#include <typeinfo>
#include <utility>

void ZENTThreadFactoryMFC::createThread(ZENTThreadable* object)
{
    m_thread = outside::win::startThread([object](std::stop_token token) { threadEntry(object, std::move(token)); });
    if (m_thread == nullptr) {
        throw new ZENTExceptionThreadFactoryCannotCreateThread;
    }
    const std::uint32_t id = m_thread->getId();
    ZENTString line;
    // The ID is given twice, in decimal and hex: 26 reads "26 (0x1a)".
    line.format(u"Thread started - ID: %d (0x%x), type: %s, p: 0x%llx.\n", id, id, getRunTimeTypeName(typeid(*object)),
        reinterpret_cast<std::uintptr_t>(object));
    debugString(line, ZENTString());
}

void ZENTThreadFactoryMFC::threadEntry(ZENTThreadable* object, std::stop_token token)
{
    ZENTThreadable::runWithStopToken(object, std::move(token));
    ZENTString line;
    // Only the pointer's value is used here; the object is not touched after its run.
    line.format(u"Thread exited - p: 0x%llx.\n", reinterpret_cast<std::uintptr_t>(object));
    debugString(line, ZENTString());
}

bool ZENTThreadFactoryMFC::killThread()
{
    // Null before the first createThread and also after a failed one, which has already replaced
    // the kept thread.
    if (m_thread == nullptr) {
        throw new ZENTException("ZENTExceptionThreadFactoryCannotKillThread");
    }
    m_thread->requestStop();
    // Stopping is cooperative: on false the thread may still be running, and it stays kept, so the
    // call can be repeated.
    return m_thread->waitForEnd(m_killWaitMs);
}
