/*
 * Marks each new message as kindApplication; its payload kind stays payloadNone.
 */
#include "ZENTVQApplicationMessage.h"

ZENTVQApplicationMessage::ZENTVQApplicationMessage()
{
    setKind(kindApplication);
}
