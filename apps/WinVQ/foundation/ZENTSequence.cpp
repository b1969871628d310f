/*
 * Raises the index error as a pointer, so handlers must catch a pointer.
 */
#include "ZENTSequence.h"

#include "ZENTException.h"

void zentThrowSequenceInvalidIndex()
{
    throw new ZENTExceptionSequenceInvalidIndex;
}
