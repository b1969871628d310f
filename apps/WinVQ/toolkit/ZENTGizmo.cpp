#include "ZENTGizmo.h"

ZENTGizmo::ZENTGizmo() = default;

ZENTGizmo::~ZENTGizmo() = default;

void ZENTGizmo::setIsTransparent(bool transparent)
{
    m_isTransparent = transparent;
    if (transparent) {
        m_isColourKeyed = true;
    }
}
