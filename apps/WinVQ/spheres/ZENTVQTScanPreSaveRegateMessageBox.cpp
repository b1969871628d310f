/*
 * Composes and asks the question put before a T-scan is saved, longer in gate mode and shorter
 * otherwise. The constructor takes the text from composeText and the buttons from getStyle,
 * handing both the same flag so that they match, then shows the box and reduces its answer to a
 * code for the caller.
 */
#include "ZENTVQTScanPreSaveRegateMessageBox.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQSystemINIFile.h"

namespace {

ZENTString line(ZENTINIFile& ini, std::uint32_t section, int number)
{
    ZENTString key;
    key.format(u"TScanPreSaveRegateLine%d", number);
    return ini.getString(section, key);
}

} // namespace

ZENTString ZENTVQTScanPreSaveRegateMessageBox::composeText(bool gateModeActive)
{
    ZENTINIFile& ini = *ZENTVQSystemINIFile::getInstance();
    const std::uint32_t section = ini.getTextSectionIndex(ZENTString("MessageBox"));
    // The first line stands alone; the others follow a blank line, each
    // indented by a tab.
    const int first = gateModeActive ? 0 : 4;
    const int last = gateModeActive ? 3 : 6;
    ZENTString text(line(ini, section, first));
    text += ZENTString("\n\n\t");
    for (int number = first + 1; number <= last; ++number) {
        if (number > first + 1) {
            text += ZENTString("\n\t");
        }
        text += line(ini, section, number);
    }
    return text;
}

std::uint32_t ZENTVQTScanPreSaveRegateMessageBox::getStyle(bool gateModeActive)
{
    return gateModeActive ? ZENTMessageBox::styleYesNoCancel : ZENTMessageBox::styleYesNo;
}

ZENTVQTScanPreSaveRegateMessageBox::ZENTVQTScanPreSaveRegateMessageBox(bool gateModeActive)
{
    const ZENTString text = composeText(gateModeActive);
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    const std::uint32_t answer = box->show(getStyle(gateModeActive), text);
    switch (answer) {
    case ZENTMessageBox::answerYes:
    case ZENTMessageBox::answerNo:
    case ZENTMessageBox::answerCancel:
        m_answer = std::int32_t(answer);
        break;
    // An unlisted answer becomes 0, which confirmRegateBeforeSave takes as neither yes nor no, so
    // the save is cancelled.
    default:
        m_answer = 0;
        break;
    }
}
