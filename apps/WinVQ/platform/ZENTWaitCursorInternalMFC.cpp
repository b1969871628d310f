/*
 * Ties the platform's wait cursor to an object's lifetime, one begin matched by one end.
 */
#include "ZENTWaitCursorInternalMFC.h"

#include "WinWaitCursor.h"

ZENTWaitCursorInternalMFC::ZENTWaitCursorInternalMFC()
{
    outside::win::beginWaitCursor();
}

ZENTWaitCursorInternalMFC::~ZENTWaitCursorInternalMFC()
{
    outside::win::endWaitCursor();
}
