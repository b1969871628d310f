/*
 * Ties the platform's wait cursor to a scope: construction creates it, destruction deletes it.
 */
#include "ZENTWaitCursor.h"

#include "ZENTClassFactory.h"
#include "ZENTWaitCursorInternal.h"

ZENTWaitCursor::ZENTWaitCursor()
    : m_internal(createFromClassFactory<ZENTWaitCursorInternal>(globalClassFactory))
{
}

ZENTWaitCursor::~ZENTWaitCursor()
{
    delete m_internal;
}
