#pragma once

// An edit box that counts its own paints, for tests that check how often a
// control is drawn rather than how long it takes (CI machines are slow and
// loaded; a count does not depend on them). usePaintCountingEditBoxes puts
// its row in front of a registry's own edit-box row, so that every edit box
// made through the class factory from then on counts.

#include "ZENTClassKey.h"
#include "ZENTEditBox.h"
#include "ZENTTestRegistry.h"

#include <cstddef>
#include <map>

namespace WinVQToolkitTest {

class PaintCountingEditBox : public ZENTEditBox {
public:
    ~PaintCountingEditBox() override { paints().erase(this); }
    void paint(const ZENTPaintEvent& e) override
    {
        ++paints()[this];
        ZENTEditBox::paint(e);
    }
    // The paints of box since it was made (0 for a box that never painted).
    static std::size_t paintsOf(const ZENTEditBox* box)
    {
        const auto found = paints().find(box);
        return found == paints().end() ? 0 : found->second;
    }

private:
    static std::map<const ZENTEditBox*, std::size_t>& paints()
    {
        static std::map<const ZENTEditBox*, std::size_t> counts;
        return counts;
    }
};

inline void usePaintCountingEditBoxes(ZENTTestRegistry& registry)
{
    registry.addName<PaintCountingEditBox>(ZENTClassKey<ZENTEditBox>::value);
    registry.moveLastRowToFront(ZENTClassKey<ZENTEditBox>::value);
}

} // namespace WinVQToolkitTest
