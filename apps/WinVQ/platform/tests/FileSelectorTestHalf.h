#pragma once

// A small portable half of a file selector for the front's tests: its
// preparation sets the title and filters it was given (as the program's own
// half does), and it counts its steps and the selections it was asked to
// log. Also the helpers that build filter lists and script the headless
// file dialog.

#include "ZENTFileSelector.h"
#include "ZENTFileSelectorMFC.h"
#include "ZENTFileSelectorMFCCore.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include "WinFileDialog.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace FileSelectorTest {

inline ZENTSequence<ZENTString> texts(std::initializer_list<const char*> items)
{
    ZENTSequence<ZENTString> list(static_cast<std::uint32_t>(items.size()));
    std::uint32_t i = 0;
    for (const char* item : items) {
        list[i++] = ZENTString(item);
    }
    return list;
}

inline std::string narrow(const ZENTString& text)
{
    std::string bytes;
    text.toStdString(bytes);
    return bytes;
}

class TestHalf : public ZENTFileSelector {
public:
    void init() override
    {
        ++initCalls;
        setFilters(masks, descriptions);
        setTitle(title);
    }
    void finish() override
    {
        ++finishCalls;
        finishSawOK = getIsOK();
    }
    virtual void logSelection(std::uint32_t filterPosition) { logged.push_back(filterPosition); }

    // What the preparation sets.
    ZENTString title { "Open test" };
    ZENTSequence<ZENTString> masks = texts({ "*.vq2", "*.csv" });
    ZENTSequence<ZENTString> descriptions = texts({ "Settings (*.vq2)", "CSV (*.csv)" });

    int initCalls = 0;
    int finishCalls = 0;
    bool finishSawOK = false;
    std::vector<std::uint32_t> logged;
};

using Selector = ZENTFileSelectorMFC<TestHalf>;

// The remembered filter indices back to none, as at the start of the process.
inline void forgetFilterIndices()
{
    ZENTFileSelectorMFCCore::setFilterIndex(0, ZENTFileSelector::noFilterIndex);
    ZENTFileSelectorMFCCore::setFilterIndex(1, ZENTFileSelector::noFilterIndex);
}

inline void scriptChoice(const std::string& folder, std::vector<std::string> names, std::uint32_t filterIndex = 0)
{
    outside::win::headless::scriptFileDialogAnswer({ outside::win::idOk, folder, std::move(names), filterIndex });
}

inline void scriptCancel()
{
    outside::win::headless::scriptFileDialogAnswer({ outside::win::idCancel, {}, {}, 0 });
}

} // namespace FileSelectorTest
