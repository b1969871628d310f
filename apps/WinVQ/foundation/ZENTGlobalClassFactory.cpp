/*
 * Walks the list with a cursor that stays one item ahead of m_lastReturned; a walk starts with
 * resetIterator.
 */
#include "ZENTGlobalClassFactory.h"

ZENTGlobalClassFactory::~ZENTGlobalClassFactory()
{
    resetIterator();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        delete getNextFactory();
    }
    // The list deletes its items as it goes.
}

void ZENTGlobalClassFactory::addFactory(ZENTAbstractClassFactory* factory)
{
    m_list.append(factory);
    ++m_count;
}

void ZENTGlobalClassFactory::resetIterator()
{
    m_cursor = m_list.getFirst();
}

ZENTAbstractClassFactory* ZENTGlobalClassFactory::getNextFactory()
{
    m_lastReturned = m_cursor;
    if (m_cursor == nullptr) {
        return nullptr;
    }
    m_cursor = m_cursor->getNext();
    return m_lastReturned->getValue();
}

void ZENTGlobalClassFactory::moveLastFactoryToFront()
{
    // Needs a preceding getNextFactory that returned an entry; after the end of a walk
    // m_lastReturned is null.
    m_list.moveToFront(m_lastReturned);
}
