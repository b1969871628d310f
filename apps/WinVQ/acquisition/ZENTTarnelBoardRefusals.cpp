// Settings the card refuses because its memory cannot hold them: the most
// samples per A-scan it holds, and the way back to the last value it took.

#include "ZENTTarnelBoard.h"

#include "ZENTDeferredMessageBox.h"
#include "ZENTMessageBox.h"
#include "ZENTRenderLockHook.h"
#include "ZENTTarnelBoardINI.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"

#include "ZENTTN.h"

#include <string>

namespace {

// Named apart from the other board sources' constants, which a unity build
// compiles into the same unit.
constexpr std::int32_t sharedRangeIndex = 173;
constexpr std::int32_t pointsUnit = 6;
constexpr std::int32_t millimetresUnit = 8;

// The setting's name as the dialogs label it, else its stored name without
// its block ("Range" of "Shared.Range").
ZENTString nameOf(const ZENTVQSetting& setting)
{
    ZENTString fullName;
    const ZENTString name = setting.getFullName(fullName, setting.getSettingIndex()).getAfterLast(u'.');
    std::string key;
    name.toStdString(key);
    const ZENTString label = ZENTTarnelBoardINI::getText("CardMemory", key.c_str());
    return label.getLength() != 0 ? label : name;
}

// A range as the A-scan dialog shows it, with the card's samples; any other
// setting as it is stored.
ZENTString valueOf(const ZENTVQSetting& setting)
{
    ZENTString text;
    if (setting.getSettingIndex() == sharedRangeIndex) {
        text.format(u"%.1fmm (%lupts)", setting.convert(millimetresUnit, false).getDouble(),
            setting.convert(pointsUnit, false).getUnsignedLong());
        return text;
    }
    return setting.toString(text, 1);
}

} // namespace

std::uint32_t ZENTTarnelBoard::getMaximumNumberOfSamples()
{
    return readCardNumber(&TN_GetMaximumNumberOfSamples);
}

bool ZENTTarnelBoard::getTakenSetting(ZENTVQSettingIndex index, ZENTVQSetting& taken)
{
    if (index == sharedRangeIndex) {
        // A card holds one sample at least: 0 is a refused read.
        const std::uint32_t samples = readCardNumber(&TN_GetNumberOfSamples);
        taken = ZENTVQSetting(m_instanceIndex, sharedRangeIndex, pointsUnit, samples);
        return samples != 0;
    }
    const auto found = m_takenLayout.find(index);
    if (found == m_takenLayout.end()) {
        return false;
    }
    // Taken perhaps while the card served an earlier instance: the way back
    // is the current instance's.
    taken = ZENTVQSetting(m_instanceIndex, index, found->second.getUnit(), found->second);
    return true;
}

void ZENTTarnelBoard::refuseSetting(const ZENTVQSetting& setting)
{
    const ZENTVQSettingIndex index = setting.getSettingIndex();
    const ZENTVQSetting stored = ZENTVQSetting(m_instanceIndex).getCurrentSetting(index);
    const ZENTVQSetting refused(m_instanceIndex, index, stored.getUnit(), setting.convert(stored.getUnit(), false));
    const ZENTString name = nameOf(refused);
    const auto pending = m_refusedSettings.find(index);
    if (pending != m_refusedSettings.end() && static_cast<const ZENTValue&>(pending->second) == refused) {
        ZENTTarnelBoardLog::format(
            5, u"ZENTTarnelBoard: %s %s refused again; it is on its way back\n", name, valueOf(refused));
        return;
    }
    m_refusedSettings.insert_or_assign(index, refused);

    ZENTVQSetting taken;
    ZENTString message;
    if (getTakenSetting(index, taken)) {
        ZENTTarnelBoardLog::format(4, u"ZENTTarnelBoard: the card's memory cannot hold %s %s; it goes back to %s\n",
            name, valueOf(refused), valueOf(taken));
        // Posted: the change still being committed ends first, then the
        // value the card took is negotiated and committed everywhere.
        ZENTVQSettingPoster().post(taken);
        message.format(getMessageBoxTextOr("CardMemoryRefusedSetting",
                           u"The card's memory cannot hold %s %s with the other settings as they are. %s goes back "
                           u"to %s, the last value the card took.")
                           .getWideString(),
            name, valueOf(refused), name, valueOf(taken));
    } else {
        ZENTTarnelBoardLog::format(
            4, u"ZENTTarnelBoard: the card's memory cannot hold %s %s\n", name, valueOf(refused));
        message.format(getMessageBoxTextOr("CardMemoryRefusedSettingKept",
                           u"The card's memory cannot hold %s %s with the other settings as they are. The card "
                           u"keeps its previous setting.")
                           .getWideString(),
            name, valueOf(refused));
    }
    // Shown from the next timer tick, once the mediation under way has
    // ended: a box shown inside it would let new proposals in while it waits.
    new ZENTDeferredMessageBox<ZENTRenderLockHook::Lock>(ZENTMessageBox::styleWarning, message);
}
