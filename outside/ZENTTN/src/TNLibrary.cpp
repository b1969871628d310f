// The library's own functions: enumeration, initialisation of a card (the
// hardware abstraction and the data collection library with it), the
// driver's error log and the firmware numbers.

#include "TNCalls.h"
#include "TNDataCollection.h"
#include "ZENTDataCollection.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace zenttn {

namespace {

std::atomic<TNInitialisationStatusFunction> g_statusCallback { nullptr };

// Which cards are initialised, each with the driver state whose clock it
// started (kept, as the boards may have been replaced since); the data
// collection library runs while any is.
struct Initialisation {
    std::mutex mutex;
    std::map<std::int32_t, simboard::SimDriverCard*> cards;
};

Initialisation& initialisation()
{
    static Initialisation* const instance = new Initialisation;
    return *instance;
}

enum Status : std::int32_t { Checking = 0, Passed = 1, Failed = 2 };

void report(std::int32_t step, std::int32_t status)
{
    if (TNInitialisationStatusFunction callback = g_statusCallback.load())
        callback(step, status);
}

// Runs one self-check step: reported as under way, then with its result.
bool step(std::int32_t number, bool passed)
{
    report(number, Checking);
    report(number, passed ? Passed : Failed);
    return passed;
}

// Starts the data collection library for every card when no card has it
// running yet (initialisation lock held).
bool startDataCollection(Initialisation& init)
{
    if (!init.cards.empty())
        return true;
    const auto boards = static_cast<std::int32_t>(
        std::min<std::size_t>(simboard::SimBoardRegistry::getInstance().getBoardCount(), DC_MAX_CARDS));
    for (std::int32_t card = 0; card < boards; ++card)
        if (!readyHardware(card))
            return false;
    // The first card's driver says whether the board's status register is
    // used (a collection thread per card) or downloads run in the foreground.
    bool threaded = true;
    if (simboard::SimDriverCard* first = getCard(0))
        first->read([&](const simboard::SimDriverState& state) { threaded = state.registerPresent; });
    const DCConfiguration configuration = makeDataCollectionConfiguration(boards, threaded);
    return DC_CollectInitialise(&configuration) == 1;
}

// Reads firmware number `which` of the card.
std::int32_t firmware(const char* function, std::int32_t card, std::uint32_t* number, std::size_t which)
{
    return cardEntry(function, card, { card }, [&](simboard::SimDriverCard& c) {
        return get(c, number, [&](const simboard::SimDriverState& state) { return state.firmware[which]; });
    });
}

} // namespace

void forgetCards()
{
    Initialisation& init = initialisation();
    std::lock_guard lock(init.mutex);
    // Everything that reaches the opened cards stops before they close: the
    // boards' clocks, then the collection threads that read the cards.
    if (!init.cards.empty()) {
        for (const auto& [card, driverCard] : init.cards)
            driverCard->getAcquisition().stop();
        init.cards.clear();
        DC_CollectUninitialise();
    }
    closeHardware();
}

void setNumberOfCards(unsigned count)
{
    forgetCards();
    simboard::SimBoardRegistry::getInstance().configure(std::vector<simboard::SimBoardConfig>(count));
}

void pressButton(std::int32_t card, std::uint32_t polls)
{
    if (simboard::SimDriverCard* c = getCard(card))
        c->pressButton(polls);
}

bool setBScansPerDownload(std::int32_t card, std::uint32_t bScans)
{
    simboard::SimDriverCard* c = getCard(card);
    return c != nullptr && program(*c, [&](simboard::SimDriverState& state) {
        state.bScansPerBank = std::clamp<std::uint32_t>(bScans, 1, kMaxBScansPerDownload);
    });
}

simboard::SimDriverCard* getCard(std::int32_t card)
{
    return card < 0 ? nullptr : simboard::SimBoardRegistry::getInstance().getDriverCard(static_cast<std::size_t>(card));
}

} // namespace zenttn

using namespace zenttn;

extern "C" {

int32_t TN_PCIEnumerate(uint32_t* count)
{
    return entry(__func__, {}, [&] {
        return put(count, static_cast<std::uint32_t>(simboard::SimBoardRegistry::getInstance().getBoardCount()));
    });
}

int32_t TN_SetInitialisationStatusCallback(TNInitialisationStatusFunction callback)
{
    return entry(__func__, { callback != nullptr ? 1 : 0 }, [&] {
        g_statusCallback.store(callback);
        return true;
    });
}

int32_t TN_InitialiseNonSequenced(int32_t card)
{
    return entry(__func__, { card }, [&] {
        // The checks report on this thread while the call runs; the
        // self-check dialog relies on that.
        step(0, true);
        if (!step(1, getCard(card) != nullptr))
            return fail(TN_InvalidCardIndex);
        step(2, true);
        Initialisation& init = initialisation();
        std::lock_guard lock(init.mutex);
        if (!step(3, readyHardware(card)))
            return false;
        for (std::int32_t number = 4; number < 8; ++number)
            step(number, true);
        if (!step(8, startDataCollection(init)))
            return false;
        simboard::SimDriverCard* started = getCard(card);
        init.cards.emplace(card, started);
        started->getAcquisition().start();
        return true;
    });
}

int32_t TN_Uninitialise(int32_t card)
{
    return entry(__func__, { card }, [&] {
        Initialisation& init = initialisation();
        std::lock_guard lock(init.mutex);
        const auto found = init.cards.find(card);
        if (found == init.cards.end())
            return fail(TN_NotInitialised);
        found->second->getAcquisition().stop();
        init.cards.erase(found);
        if (init.cards.empty())
            return DC_CollectUninitialise() == 1;
        return true;
    });
}

int32_t TN_ReturnNumberOfErrorLogLines(void)
{
    logCall(__func__, {});
    return errorLogLineCount();
}

int32_t TN_GetErrorLogLine(int32_t line, char* buffer, int32_t bufferSize)
{
    return entry(__func__, { line, bufferSize }, [&] { return copyErrorLogLine(line, buffer, bufferSize); });
}

int32_t TN_ClearErrorLog(void)
{
    return entry(__func__, {}, [] {
        clearErrorLog();
        return true;
    });
}

int32_t TN_GetSystemFirmwareVersion(int32_t card, uint32_t* version)
{
    return firmware(__func__, card, version, 0);
}

int32_t TN_GetSamplingFirmwareVersion(int32_t card, uint32_t* version)
{
    return firmware(__func__, card, version, 1);
}

int32_t TN_GetSamplingFirmwareRevision(int32_t card, uint32_t* revision)
{
    return firmware(__func__, card, revision, 2);
}

int32_t TN_GetPeripheralFirmwareVersion(int32_t card, uint32_t* version)
{
    return firmware(__func__, card, version, 3);
}

int32_t TN_GetPeripheralFirmwareRevision(int32_t card, uint32_t* revision)
{
    return firmware(__func__, card, revision, 4);
}

} // extern "C"
