/*
 * Turns the highlight state into a cursor kind and passes it to the view's parent window only on a
 * change.
 */
#include "ZENTVQOverlayCursor.h"

#include "ZENTChildWindow.h"

void ZENTVQOverlayCursor::update(bool highlighted, const ZENTGizmo* view)
{
    const std::uint32_t wanted = highlighted ? hand : frameOwn;
    if (wanted == m_kind) {
        return;
    }
    m_kind = wanted;
    if (view == nullptr) {
        return;
    }
    if (auto* window = dynamic_cast<ZENTChildWindow*>(view->getParent())) {
        window->setCursor(wanted);
    }
}
