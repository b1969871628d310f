#pragma once

// Posts a yes/no setting of an instance as true for the lifetime of a scope
// and as false when the scope is left, however it is left (a return or an
// exception): the C-scan view shows the wait cursor this way
// (CScan.WaitCursorState) while it builds its 3-D objects.
//
// The settings travel through a setting poster to the user-interface
// thread, where they are negotiated; posting never fails on the calling
// thread. Any thread; lives on the stack.

#include <cstdint>

class ZENTVQScopedSettingFlag {
public:
    ZENTVQScopedSettingFlag(std::int32_t settingIndex, std::int32_t instanceIndex);
    ~ZENTVQScopedSettingFlag();
    ZENTVQScopedSettingFlag(const ZENTVQScopedSettingFlag&) = delete;
    ZENTVQScopedSettingFlag& operator=(const ZENTVQScopedSettingFlag&) = delete;

    std::int32_t getSettingIndex() const { return m_settingIndex; }
    std::int32_t getInstanceIndex() const { return m_instanceIndex; }

private:
    void post(bool value) const noexcept;

    std::int32_t m_settingIndex;
    std::int32_t m_instanceIndex;
};
