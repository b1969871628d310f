/*
 * Decides whether the operator must be asked about clearing the normalisation values, and turns
 * the answer into a result code. The cheap reasons for not asking are tested first: the
 * suppression flag that WithinCheck sets, then the layout, then the values themselves. Nothing is
 * cleared here; acting on resultClear is left to the caller.
 */
#include "ZENTVQNormalisationChecker.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSystemINIFile.h"

#include <cmath>

namespace {

constexpr std::int32_t instanceView = 69941;
// Layouts above this one are fixed: their views do not show the values.
constexpr std::uint32_t lastConfigurableLayout = 18;
constexpr std::int32_t firstNormalisation = 42; // Normalisation00 to Normalisation127
constexpr std::int32_t normalisationCount = 128;
constexpr std::int32_t unitDecibels = 10;
constexpr double zeroTolerance = 0.005;

bool suppressed = false;

} // namespace

ZENTVQNormalisationChecker::WithinCheck::WithinCheck()
{
    suppressed = true;
}

ZENTVQNormalisationChecker::WithinCheck::~WithinCheck()
{
    suppressed = false;
}

bool ZENTVQNormalisationChecker::getIsSuppressed()
{
    return suppressed;
}

std::uint32_t ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(const ZENTVQSetting& instanceSpecifier)
{
    if (suppressed) {
        return resultNotAsked;
    }
    if (instanceSpecifier.getCurrentSetting(instanceView).getUnsignedLong() > lastConfigurableLayout) {
        return resultNotAsked;
    }
    bool anyNonZero = false;
    // Stops at the first value that counts as non-zero, since one is enough to ask.
    for (std::int32_t i = 0; i < normalisationCount && !anyNonZero; ++i) {
        const double value
            = instanceSpecifier.getCurrentSetting(firstNormalisation + i).convert(unitDecibels, false).getDouble();
        // The tolerance absorbs rounding from the conversion to dB: 0.004 counts as zero, -0.01
        // does not.
        anyNonZero = std::fabs(value) > zeroTolerance;
    }
    if (!anyNonZero) {
        return resultNotAsked;
    }
    const ZENTString text = getMessageBoxText(ZENTString("ClearNormalisationValues"));
    std::uint32_t answer = ZENTMessageBox::answerOther;
    {
        // The block limits the render lock to the time the box exists. The box is declared after
        // the lock and is therefore released before it.
        ZENTVQControlRR::Lock lock;
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        answer = box->show(ZENTMessageBox::styleYesNo, text);
    }
    switch (answer) {
    case ZENTMessageBox::answerYes:
        return resultClear;
    case ZENTMessageBox::answerNo:
        return resultKeep;
    default:
        return resultOther;
    }
}
