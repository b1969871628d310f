#pragma once

// Small concrete states for the settings tests (the sphere states are built
// elsewhere). A TestState takes its name, block and instance when made; its
// master is this state itself unless one is given (instances other than 1
// need one; nothing here follows it). Its init runs the base init, stores a setting at its first index so that it
// knows its instance, and registers. It leaves the registry when destroyed.

#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

#include <cstdint>
#include <string>

class TestState : public ZENTVQState {
public:
    TestState(std::int32_t instance, const char* name, std::int32_t first, std::int32_t last,
        ZENTVQMasterState* master = nullptr)
    {
        setName(ZENTString(name));
        setBlock(first, last);
        setInstanceSphereIndex(instance);
        setMasterState(master != nullptr || instance == 1 ? master : reinterpret_cast<ZENTVQMasterState*>(this));
    }
    ~TestState() override { cleanup(); }

    std::int32_t getSuggestAllFlagIndex() override { return getFirst(); }

    void init() override
    {
        ZENTVQState::init();
        setSetting(ZENTVQSetting(getInstanceSphereIndex(), getFirst(), 1, std::int32_t(0)));
        registerInInstance();
    }

    // Stores a value with its bounds, as a definition would.
    void store(const ZENTVQSetting& value, const ZENTVQSetting& minimum, const ZENTVQSetting& maximum)
    {
        setSetting(value);
        setMinimumSetting(value.getSettingIndex(), minimum);
        setMaximumSetting(value.getSettingIndex(), maximum);
    }
};

// The text of the exception the call throws (deleting it); empty when it
// throws none.
template <typename Call> std::u16string thrownText(Call call)
{
    try {
        call();
    } catch (ZENTException* e) {
        std::u16string text = e->getText();
        delete e;
        return text;
    }
    return {};
}

inline std::u16string text(const ZENTString& s)
{
    return s.getWideString();
}
