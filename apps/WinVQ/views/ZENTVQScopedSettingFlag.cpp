/*
 * Brackets a scope with two posts of one yes/no setting, both made by a noexcept helper that
 * swallows whatever is thrown.
 */
#include "ZENTVQScopedSettingFlag.h"

#include "ZENTException.h"
#include "ZENTRenderWarning.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"

namespace {

constexpr std::int32_t unitYesNo = 28;

} // namespace

ZENTVQScopedSettingFlag::ZENTVQScopedSettingFlag(std::int32_t settingIndex, std::int32_t instanceIndex)
    : m_settingIndex(settingIndex)
    , m_instanceIndex(instanceIndex)
{
    // Must follow the member initialisers, as post reads both indices.
    post(true);
}

ZENTVQScopedSettingFlag::~ZENTVQScopedSettingFlag()
{
    post(false);
}

void ZENTVQScopedSettingFlag::post(bool value) const noexcept
{
    // The destructor runs while an exception may be passing: nothing leaves.
    try {
        ZENTVQSettingPoster().post(ZENTVQSetting(m_instanceIndex, m_settingIndex, unitYesNo, value));
    } catch (ZENTException* e) {
        // Caught by pointer, so the handler also passes it on for deletion.
        zentLogWarningAndDelete(e);
    } catch (...) {
    }
}
