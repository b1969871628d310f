/*
 * Answers the class name with a string literal, which the caller must not delete.
 */
#include "ZENTObject.h"

const char* ZENTObject::getClassName() const
{
    return "ZENTObject";
}
