/*
 * Holds the cursor kind that the platform window looks up when setting the cursor.
 */
#include "ZENTChildWindowMessageHandler.h"

void ZENTChildWindowMessageHandler::setCursorKind(std::uint32_t kind)
{
    m_cursorKind = kind;
}

std::uint32_t ZENTChildWindowMessageHandler::getCursorKind()
{
    return m_cursorKind;
}
