// Set-up and shut-down of the cards, the collection thread, thread states,
// the collect mode with its foreground download, records, pools and rates.

#include "DCState.h"

#include "RawScanMemoryPools.h"
#include "RawScanSelection.h"
#include "WinErrors.h"
#include "WinSleep.h"
#include "WinThreadPriority.h"
#include "ZENTMemoryFactory.h"
#include "ZENTSDKUtilities.h"

#include <chrono>
#include <cstdio>
#include <new>

// One state per card, indexed by card number. Null means the library is not set up, which
// DC_Initialise tests to refuse a second set-up and stateOf tests to refuse a call.
ThreadState* pThreadStates = nullptr;

namespace dc {

namespace {

// Upper bound for the card checks. DC_Initialise stores it after the array pointer, and tearDown
// resets it after clearing that pointer.
std::atomic<std::int32_t> g_cardCount { 0 };
// Serialises set-up and shut-down of the library.
std::mutex g_setUp;

// Card 2 with the prefix "DC_PlxSemaphore" gives "DC_PlxSemaphore2", so the cards do not share a
// semaphore name. A name longer than 63 characters would be cut off.
std::string semaphoreName(const char* prefix, std::int32_t card)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", prefix, static_cast<int>(card));
    return name;
}

// DC_Initialise turns away a configuration that lacks one of these, which is why the code below
// calls them without a null check. A callback that the library starts to rely on belongs in this
// list too.
bool hasRequiredCallbacks(const DCConfiguration& c)
{
    return c.lock && c.unlock && c.getBankBScanCount && c.getGateDataAddress && c.getAScanDataAddress
        && c.registerSettingsChanged && c.recover && c.onDataFull && c.getEightBitSamples && c.prepareDownload
        && c.fillRecord && c.getSetsPerSlot && c.getSamplesPerSlot && c.getGateOffset && c.getGateBlockSize
        && c.getAScanOffset && c.getAScanBlockSize && c.isSignMagnitude && c.getGateSelectionType;
}

// Releases the has-run semaphore; one already at its maximum counts as released.
bool signalHasRun(ThreadState& state)
{
    if (state.hasRun->release())
        return true;
    // The thread posts after its rounds, but only DC_SetThreadState takes a post. With a maximum
    // of 1, the second unclaimed round ends up here, which is normal running; treating it as a
    // failure would end the thread.
    return outside::win::getLastError() == outside::win::error::tooManyPosts;
}

// Sleeps up to ms, or less when a state other than `current` is asked for
// or the thread is nudged.
void sleepInState(ThreadState& state, std::int32_t current, std::int32_t ms)
{
    std::unique_lock lock(state.sleepMutex);
    // The count at entry is the baseline: a spurious wake-up finds neither a newer nudge nor
    // another requested state and goes back to sleep for the rest of the time.
    const std::uint64_t nudges = state.nudges;
    state.sleepWake.wait_for(lock, std::chrono::milliseconds(ms),
        [&] { return state.requestedState.load() != current || state.nudges != nudges; });
}

void endThread(ThreadState& state)
{
    // Saved first, because a failing signalHasRun below would record a different code over the one
    // that ended the thread.
    state.lastThreadError.store(ZENT_GetLastError());
    // Stored before the semaphore is released, so that DC_SetThreadState, woken by that release,
    // already reads the shut-down state.
    state.currentState.store(DC_STATE_SHUT_DOWN);
    if (!signalHasRun(state))
        fail(DC_ReleaseSemaphoreReturnedError);
}

// One pass of the loop is a round: adopt the requested state, service the card if that state calls
// for it, post has-run, then sleep or wait for the board. The ways out of the loop go through
// endThread, so a waiting DC_SetThreadState learns of the end.
void threadMain(ThreadState* state)
{
    for (;;) {
        std::int32_t current = DC_STATE_STARTING;
        {
            // DC_SetThreadState stores its request under this lock, so the request cannot change
            // in the middle of a round, and foregroundDownload holds it to keep its download from
            // overlapping one. It is taken before the card lock in both places; the reverse order
            // could deadlock.
            std::lock_guard section(state->criticalSection);
            current = state->requestedState.load();
            state->currentState.store(current);
            if (current == DC_STATE_COLLECTING || current == DC_STATE_SNAPSHOT) {
                std::int32_t serviced = 0;
                {
                    CardLock lock(*state);
                    serviced = serviceCard(*state, Origin::Thread);
                }
                // Failures that can be retried have already been turned into success by
                // serviceCard, so a 0 here means that the thread has to end.
                if (!serviced) {
                    endThread(*state);
                    return;
                }
            }
            // Posted after the servicing and still inside the critical section, so whoever takes
            // the post knows that the round's work on the card is finished.
            if (!signalHasRun(*state)) {
                fail(DC_ReleaseSemaphoreReturnedError);
                endThread(*state);
                return;
            }
        }
        switch (current) {
        case DC_STATE_IDLE:
            sleepInState(*state, current, kIdleSleepMs);
            break;
        case DC_STATE_COLLECTING:
        case DC_STATE_SNAPSHOT:
            // Waits with no lock held, so callers can download or change the state meanwhile. A
            // time-out is no error: the next round asks the board anyway.
            switch (state->wake->wait(state->waitTimeoutMs.load())) {
            case outside::win::WaitResult::Signalled:
                // The first wake-up replaces the time-out set before it with kSignalledWaitMs,
                // which then holds for the later waits. A release by DC_SetThreadState counts as a
                // wake-up as well.
                state->waitTimeoutMs.store(kSignalledWaitMs);
                break;
            case outside::win::WaitResult::TimedOut:
                break;
            case outside::win::WaitResult::Failed:
                fail(DC_ReleaseSemaphoreReturnedError);
                endThread(*state);
                return;
            }
            break;
        case DC_STATE_SHUT_DOWN:
            endThread(*state);
            return;
        default:
            // Other states, such as DC_STATE_STARTING, have no work; the thread looks again after
            // at most 1 ms.
            sleepInState(*state, current, 1);
            break;
        }
    }
}

// Registered with the configuration for each card. It returns quietly when there are no states or
// the card is out of range, leaving the last error alone.
void settingsChanged(std::int32_t card)
{
    if (pThreadStates == nullptr || card < 0 || card >= g_cardCount.load())
        return;
    ThreadState& state = pThreadStates[card];
    // Before anything else: a download from now on asks the slots' places again.
    state.settingsGeneration.fetch_add(1);
    // New settings can change block sizes. Collecting needs its pools sized again, with one A-scan
    // pool for all slots; snapshot mode rebuilds its banks; other states hold nothing that is
    // adjusted here.
    switch (state.currentState.load()) {
    case DC_STATE_COLLECTING:
        DC_AllocCardMemoryPools(card, 0);
        break;
    case DC_STATE_SNAPSHOT:
        rebuildSnapshotBanks(state);
        break;
    default:
        break;
    }
}

// Frees the collect record's data and internal block (card lock held).
void releaseCollectRecord(ThreadState& state)
{
    if (!state.collectInitialised.load())
        return;
    // The lists go first because they are reached through the record's internal block, which
    // RawScan_UninitialiseRawScan takes away. Clearing the flag last makes collectBank set the
    // record up anew.
    freeLists(&state.collect);
    RawScan_ClearRawScan(&state.collect);
    RawScan_UninitialiseRawScan(&state.collect);
    state.collectInitialised.store(false);
}

// Shuts every card down and frees the states (set-up lock held). Every
// thread has ended before any pool goes, since the pools are shared.
void tearDown()
{
    ThreadState* states = pThreadStates;
    const std::int32_t count = g_cardCount.load();
    // A second call, or one without a set-up before it, ends here with nothing to do.
    if (states == nullptr)
        return;
    for (std::int32_t card = 0; card < count; ++card) {
        ThreadState& state = states[card];
        // There is no thread when the configuration has no board, or when set-up failed before
        // this card's thread was started.
        if (state.thread != nullptr) {
            if (state.currentState.load() != DC_STATE_SHUT_DOWN)
                DC_SetThreadState(card, DC_STATE_SHUT_DOWN);
            // Should the thread not have answered, it sees the request
            // within one wait at most.
            state.requestedState.store(DC_STATE_SHUT_DOWN);
            {
                // The empty locked section closes a gap: the thread has either not yet tested its
                // sleep condition and will see the request, or is already waiting and gets the
                // notification. Without it, the notification could fall between the test and the
                // wait and be lost.
                std::lock_guard lock(state.sleepMutex);
            }
            state.sleepWake.notify_all();
            if (state.wake)
                state.wake->release();
            // The process's thread list joins it; its body has returned.
            state.thread->waitForEnd(-1);
            state.thread.reset();
        }
        state.currentState.store(DC_STATE_SHUT_DOWN);
    }
    for (std::int32_t card = 0; card < count; ++card) {
        ThreadState& state = states[card];
        // The states start out zeroed, so a null lock callback marks a card that a failed
        // DC_Initialise had not reached. It has no card lock to take and no records.
        if (state.config.lock != nullptr) {
            // The lists' entry arrays do not live in the pools.
            {
                CardLock lock(state);
                if (state.collectInitialised.load())
                    freeLists(&state.collect);
                releaseSnapshotBanks(state);
            }
            // Called after the scope above because it takes the card lock itself. It also finds
            // the card through stateOf, so the array pointer and the count must still be in place.
            DC_FreeRawScanPools(card);
        }
        // The pools held every block of the card's records.
        state.collectInitialised.store(false);
        state.crcTable.clear();
    }
    releaseSnapshotStorage(states, count);
    pThreadStates = nullptr;
    g_cardCount.store(0);
    delete[] states;
    RawScan_Uninitialise();
}

// On failure `available` keeps its value; serviceCard relies on this by starting with false.
bool isSampleDataAvailable(ThreadState& state, bool& available)
{
    std::int32_t flag = 0;
    if (!DC_GetIsSampleDataAvailable(state.card, &flag))
        return false;
    available = flag != 0;
    return true;
}

// Brings one bank from the board into the collect record. A result of 1 means carry on, even if
// the bank was refused or has to be read again; 0 is a failure that ends the collection thread.
// The board gets its acknowledgement only once the bank's data is in the record.
std::int32_t collectBank(ThreadState& state)
{
    if (!state.collectInitialised.load()) {
        if (!RawScan_InitialiseRawScan(&state.collect))
            return 0;
        state.collect.cardIndex = static_cast<std::uint32_t>(state.card);
        state.collectInitialised.store(true);
    }

    bool downloaded = false;
    bool refused = false;
    // An empty record takes the bank directly. Otherwise the bank goes into a local record first
    // and is appended, so a failed download cannot damage the B-scans already gathered.
    if (state.collect.bScanCount == 0)
        downloaded = downloadBank(state, &state.collect) != 0;
    else {
        RawScan local {};
        if (!RawScan_InitialiseRawScan(&local))
            return 0;
        local.cardIndex = static_cast<std::uint32_t>(state.card);
        downloaded = downloadBank(state, &local) != 0;
        // A bank without gate data and A-scans has nothing to append. It skips the move and is
        // still acknowledged as downloaded.
        const bool hasData = local.internal->gateData != nullptr || local.internal->aScanData != nullptr;
        if (downloaded && hasData && !RawScan_MoveRawScanDataToRawScan(&state.collect, &local)) {
            // The collect record is at its limit: the main program is not
            // keeping up. The bank stays on the board (not acknowledged) and
            // comes again once the record has been taken over.
            refused = true;
            ++state.refusedBanks;
            ZENT_LogLine(4, "Bank of %u B-scans refused on card %d: collect record holds %u B-scans (%u refused)",
                local.bScanCount, static_cast<int>(state.card), state.collect.bScanCount, state.refusedBanks);
        }
        // Runs after success, refusal and failure alike: the lists that the local record still
        // holds are freed before the internal block that points to them.
        freeLists(&local);
        RawScan_UninitialiseRawScan(&local);
    }

    if (downloaded) {
        // Returning before DC_IndicateSampleDataDownloaded is what leaves the bank on the board;
        // the failure count is not touched either.
        if (refused)
            return 1;
        state.consecutiveFailures.store(0);
        return DC_IndicateSampleDataDownloaded(state.card);
    }
    switch (ZENT_GetLastError()) {
    case DC_InternalDataFormatError:
    case DC_AScanDesynchronisation:
    case DC_CScanDesynchronisation:
    case DC_BadBlockCRC:
        // The bank stays on the board and is downloaded again next round.
        if (state.consecutiveFailures.fetch_add(1) + 1 > kFailuresBeforeRecover) {
            state.config.recover(state.card);
            state.consecutiveFailures.store(0);
        }
        return 1;
    // Other codes are not worth a retry. The 0 passes through serviceCard and ends the collection
    // thread, or fails the caller's download.
    default:
        return 0;
    }
}

} // namespace

// Common entry check of the calls that take a card number. A missing set-up and a number out of
// range both give DC_InvalidCardIndex. The pointer is good only until tearDown deletes the array.
ThreadState* stateOf(std::int32_t card)
{
    ThreadState* states = pThreadStates;
    if (states == nullptr || card < 0 || card >= g_cardCount.load()) {
        fail(DC_InvalidCardIndex);
        return nullptr;
    }
    return &states[card];
}

std::int32_t cardCount()
{
    return g_cardCount.load();
}

// Decides from the last error whether work goes on, so call it straight after the failing call,
// before something else records a code. DC_OK is tolerated too, for a call that failed without
// leaving a code. Codes not listed are replaced by DC_FatalError, which is then what the caller
// reads.
bool continuesAfterFailure()
{
    switch (ZENT_GetLastError()) {
    case DC_OK:
    case DC_EarlyDataFullError:
    case DC_InternalDataFormatError:
    case DC_AScanDesynchronisation:
    case DC_CScanDesynchronisation:
    case DC_BadBlockCRC:
    case DC_WaitMissingTrigger:
    case DC_WaitSampleIncomplete:
        return true;
    default:
        fail(DC_FatalError);
        return false;
    }
}

// Frees the A-scan and gate lists that are present but keeps the internal block, so the record can
// be filled again. The count goes to zero because collectBank and DC_GetRawScan take that as the
// sign of an empty record.
void freeLists(RawScan* record)
{
    if (record == nullptr || record->internal == nullptr)
        return;
    if (record->internal->aScanData != nullptr)
        RawScan_FreeRawScanDataAMemoryBlockNode(record);
    if (record->internal->gateData != nullptr)
        RawScan_FreeRawScanDataBMemoryBlockNode(record);
    record->bScanCount = 0;
}

// Does the work of one round for the collection thread or for a caller's download; both hold the
// critical section and the card lock around it. No bank waiting is a success, and 0 is left for
// failures that must stop the work.
std::int32_t serviceCard(ThreadState& state, Origin origin)
{
    const DCConfiguration& config = state.config;
    std::int32_t dataFull = 0;
    std::int32_t ignored = 0;
    if (!DC_GetSamplingStatus(state.card, &ignored, &ignored, &ignored, &ignored, &dataFull)) {
        if (!continuesAfterFailure())
            return 0;
    } else if (dataFull)
        config.onDataFull(state.card);

    bool available = false;
    // After a tolerated failure `available` is still false, so the round ends just below as if no
    // bank were waiting.
    if (!isSampleDataAvailable(state, available) && !continuesAfterFailure())
        return 0;
    if (!available)
        return 1;

    std::int32_t done = 1;
    // The thread's state decides where the bank goes, whichever side asked for it. In other states
    // nothing is read from the board here.
    switch (state.currentState.load()) {
    case DC_STATE_COLLECTING:
        done = collectBank(state);
        break;
    case DC_STATE_SNAPSHOT:
        done = updateSnapshot(state);
        break;
    default:
        break;
    }
    if (!done)
        return 0;
    (origin == Origin::Thread ? state.threadDownloads : state.callerDownloads).fetch_add(1);
    return 1;
}

// Fetches a bank on the caller's own thread. If none is waiting it asks the board to hand over
// early what it has sampled so far, then polls until the bank shows up and passes it to
// serviceCard. Both locks are held throughout, so the collection thread cannot take the bank in
// between.
std::int32_t foregroundDownload(ThreadState& state)
{
    if (state.currentState.load() == DC_STATE_SHUT_DOWN)
        return fail(DC_ThreadHasShutdown);
    std::lock_guard section(state.criticalSection);
    CardLock lock(state);
    std::uint32_t status = 0;
    if (!DC_GetDataSamplingStatus(state.card, &status))
        return 0;
    if (!(status & DC_STATUS_SAMPLE_DATA_AVAILABLE) && !DC_SetRequestEarlySampleData(state.card)) {
        const std::int32_t code = ZENT_GetLastError();
        // Translated into DC_NoDataAvailable, the code by which DC_GetRawScan knows that it may
        // still hand out what was gathered earlier.
        if (code == DC_EarlyNoEarlySampleData)
            return fail(DC_NoDataAvailable);
        // One bank already full is no obstacle: a bank is there after all, and the polling below
        // finds it.
        if (code != DC_EarlyOneBankAlreadyFull && !continuesAfterFailure())
            return 0;
    }
    // The limit is a number of polls and not a time, with no sleep between them. With a limit of
    // N, empty poll N + 1 gives up.
    for (std::uint32_t polls = 0;;) {
        bool available = false;
        if (!isSampleDataAvailable(state, available))
            return 0;
        if (available)
            return serviceCard(state, Origin::Caller);
        if (++polls > kForegroundPolls) {
            fail(DC_TimeOutWaitingForBankSwap);
            state.config.recover(state.card);
            return 0;
        }
    }
}

} // namespace dc

using dc::CardLock;
using dc::fail;

extern "C" {

// Sets up the cards one after another and, where a board is present, starts a thread for each. It
// either succeeds for all cards or leaves the library as if it had not been called, apart from the
// registered code texts.
int32_t DC_Initialise(const DCConfiguration* configuration)
{
    // Comes before the checks so that their failure codes already have a text.
    ZENT_RegisterGetCodeStringFunction(3, &DC_GetCodeString);
    if (configuration == nullptr || !dc::hasRequiredCallbacks(*configuration))
        return fail(DC_FatalError);
    // Held to the end, so the failure path must call dc::tearDown directly; DC_Uninitialise would
    // lock this non-recursive mutex a second time.
    std::lock_guard setUp(dc::g_setUp);
    if (pThreadStates != nullptr)
        return fail(DC_AlreadyInitialised);
    const std::int32_t count = configuration->cardCount;
    if (count < 1 || count > DC_MAX_CARDS)
        return fail(DC_InvalidCardIndex);
    // Value-initialised: every count, flag and pointer starts at zero.
    auto* states = new (std::nothrow) ThreadState[static_cast<std::size_t>(count)];
    if (states == nullptr)
        return fail(DC_OutOfMemory);
    RawScan_Initialise();
    // Published before the loop because the threads, the settings callback and tearDown find the
    // cards through the array and the count.
    pThreadStates = states;
    dc::g_cardCount.store(count);

    for (std::int32_t card = 0; card < count; ++card) {
        ThreadState& state = states[card];
        state.card = card;
        state.config = *configuration;
        // A table that stays empty is how the rest of the code knows that CRC is off;
        // DC_AllocCardMemoryPools tests it to size the trailer blocks.
        if (configuration->crcEnabled) {
            state.crcTable.assign(256, 0);
            SDKUtilities_GenerateCRCTable(state.crcTable.data());
        }
        std::int32_t failure = 0;
        // A tolerated failure lets set-up go on. Otherwise continuesAfterFailure has already
        // changed the code, so DC_FatalError is what gets reported.
        if (!configuration->registerSettingsChanged(card, &dc::settingsChanged) && !dc::continuesAfterFailure())
            failure = ZENT_GetLastError();
        if (failure == 0) {
            // Starts at 0 with a maximum of 1, so several releases before the thread waits merge
            // into one wake-up.
            state.wake = outside::win::createSemaphore(0, 1, dc::semaphoreName("DC_PlxSemaphore", card));
            if (!state.wake)
                failure = DC_FailedToCreatePLXInterrupt;
        }
        if (failure == 0) {
            state.hasRun = outside::win::createSemaphore(0, 1, dc::semaphoreName("DC_ThreadHasRunSemaphore", card));
            if (!state.hasRun)
                failure = DC_OutOfMemory;
        }
        if (failure == 0 && configuration->boardPresent) {
            // The thread keeps a reference to its array element, so the array must outlive it;
            // tearDown waits for the thread to end before deleting the states.
            state.thread = outside::win::startThread([&state](std::stop_token) {
                // Time-critical where the system grants it, else normal.
                outside::win::setCurrentThreadPriority(outside::win::ThreadPriority::TimeCritical);
                dc::threadMain(&state);
            });
            if (state.thread == nullptr)
                failure = DC_OutOfMemory;
        }
        if (failure != 0) {
            // Nothing of a half-made set-up stays behind.
            dc::tearDown();
            // Recorded after tearDown, whose own calls can leave other codes behind.
            return fail(failure);
        }
    }
    return 1;
}

// If a card does not reach the collecting state, this returns 0 with the library still set up.
// Uninitialise before trying again, or DC_Initialise answers DC_AlreadyInitialised.
int32_t DC_CollectInitialise(const DCConfiguration* configuration)
{
    if (!DC_Initialise(configuration))
        return 0;
    for (std::int32_t card = 0; card < dc::cardCount(); ++card) {
        ThreadState& state = pThreadStates[card];
        {
            CardLock lock(state);
            state.collectInitialised.store(false);
        }
        if (!DC_SetThreadState(card, DC_STATE_COLLECTING))
            return 0;
    }
    return 1;
}

// Returns once the thread has run a round in the new state. Do not call it while holding the card
// lock: a collecting thread needs that lock to finish its round, so the wait would run into the
// time-out.
int32_t DC_SetThreadState(int32_t card, int32_t state)
{
    ThreadState* s = dc::stateOf(card);
    if (s == nullptr)
        return 0;
    // Without a board there is no thread to answer, so the requested and current states are set
    // together, before the range check.
    if (!s->config.boardPresent) {
        s->requestedState.store(state);
        s->currentState.store(state);
        return 1;
    }
    if (state < DC_STATE_IDLE || state > DC_STATE_SHUT_DOWN)
        return fail(DC_InvalidState);
    // Shut-down is final: the thread has returned, and only a new set-up starts another.
    if (s->currentState.load() == DC_STATE_SHUT_DOWN)
        return fail(DC_ThreadHasShutdown);
    {
        std::lock_guard section(s->criticalSection);
        s->requestedState.store(state);
    }
    // Wait for the round in progress and one whole round in the new state.
    // Each wait first nudges the thread out of its sleep or its wait for the
    // board, so that the rounds come at once rather than after a time-out.
    for (int round = 0; round < 2; ++round) {
        // A thread that has ended runs no further round.
        if (round > 0 && s->currentState.load() == DC_STATE_SHUT_DOWN)
            break;
        {
            // Changed under the mutex that sleepInState tests it with, so a nudge cannot slip in
            // between its test and its wait.
            std::lock_guard lock(s->sleepMutex);
            ++s->nudges;
        }
        s->sleepWake.notify_all();
        // The result does not matter: if the semaphore is already at its maximum, a wake-up is
        // pending and does the same job.
        s->wake->release();
        // The first wait may take a post left over from an earlier round. Posts are made inside
        // the critical section, so one made after the request was stored comes from a round that
        // adopted the new state, and the second wait gets such a post.
        if (s->hasRun->wait(dc::kStateAcknowledgeMs) != outside::win::WaitResult::Signalled)
            return fail(DC_TimeoutWaitingForThread);
    }
    if (s->currentState.load() != state)
        return fail(DC_ThreadFailedToAcknowledgeNewState);
    return 1;
}

// Brings each thread to idle before its collect record goes, so that no new bank is added
// afterwards. The result of the state change is not tested, because a thread that has already
// ended must not stop the clean-up.
int32_t DC_CollectUninitialise(void)
{
    for (std::int32_t card = 0; card < dc::cardCount(); ++card) {
        ThreadState& state = pThreadStates[card];
        DC_SetThreadState(card, DC_STATE_IDLE);
        outside::win::sleep(100);
        CardLock lock(state);
        dc::releaseCollectRecord(state);
    }
    return DC_Uninitialise();
}

// Returns 1 even when nothing was set up, so it can follow a failed DC_Initialise.
int32_t DC_Uninitialise(void)
{
    std::lock_guard setUp(dc::g_setUp);
    dc::tearDown();
    return 1;
}

// Throws away the B-scans gathered so far. The next bank makes collectBank set the record up
// again.
int32_t DC_CollectReset(int32_t card)
{
    return dc::underCardLock(card, [](ThreadState& state) {
        dc::releaseCollectRecord(state);
        return 1;
    });
}

// Fetches a waiting bank, then hands over all B-scans gathered since the last call. The caller's
// record must already be initialised, which is tested through its internal block.
int32_t DC_GetRawScan(int32_t card, RawScan* record)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    if (record == nullptr || record->internal == nullptr)
        return fail(DC_MissingRawScan);
    if (!dc::foregroundDownload(*state)) {
        // Nothing new on the board does not withhold what the collection
        // thread has already gathered.
        if (ZENT_GetLastError() != DC_NoDataAvailable || !DC_HaveCollectedBScansInCurrentBank(card))
            return 0;
    }
    CardLock lock(*state);
    // Tested again under the lock, since the download released its locks and another caller may
    // have emptied the record meanwhile.
    if (!state->collectInitialised.load() || state->collect.bScanCount == 0)
        return fail(DC_NoDataAvailableOrBuffered);
    // The collect record is then cleared without freeLists, unlike in releaseCollectRecord: its
    // blocks now belong to the caller's record, which gives them back through DC_FreeRawScanData.
    RawScan_CopyRawScan(record, &state->collect);
    RawScan_ClearRawScan(&state->collect);
    return 1;
}

// A 0 can mean an empty record or an invalid card; only the last error tells them apart.
int32_t DC_HaveCollectedBScansInCurrentBank(int32_t card)
{
    return dc::underCardLock(card,
        [](ThreadState& state) { return state.collectInitialised.load() && state.collect.bScanCount > 0 ? 1 : 0; });
}

// Mode 0 frees both lists, 1 the A-scans and 2 the gate data. Asking for a list that is not there
// fails, while a record without an internal block has nothing to free and succeeds.
int32_t DC_FreeRawScanData(RawScan* record, int32_t mode)
{
    if (record == nullptr)
        return fail(DC_MissingRawScan);
    if (record->internal == nullptr)
        return 1;
    // The card comes from the record itself, so cardIndex must still name the card whose lock
    // guards these blocks.
    ThreadState* state = dc::stateOf(static_cast<int32_t>(record->cardIndex));
    if (state == nullptr)
        return 0;
    CardLock lock(*state);
    RawScanInternal& internal = *record->internal;
    switch (mode) {
    case 0:
        // A record without C-scan data has only its A-scan list; freeing
        // what is there keeps it from leaking.
        if (internal.aScanData == nullptr && internal.gateData == nullptr)
            return fail(DC_FreeMissingData);
        dc::freeLists(record);
        return 1;
    case 1:
        if (internal.aScanData == nullptr)
            return fail(DC_FreeMissingData);
        RawScan_FreeRawScanDataAMemoryBlockNode(record);
        break;
    case 2:
        if (internal.gateData == nullptr)
            return fail(DC_FreeMissingData);
        RawScan_FreeRawScanDataBMemoryBlockNode(record);
        break;
    default:
        return fail(DC_FreeInvalidMode);
    }
    // After mode 1 or 2 the other list may remain, and its B-scans still count; the count drops to
    // zero only when both are gone.
    if (internal.aScanData == nullptr && internal.gateData == nullptr)
        record->bScanCount = 0;
    return 1;
}

// Sizes the pools from the current settings. Example: 1000 samples of 16 bits need A-scan blocks
// of 2000 bytes. With 2 trailer words the trailer is 8 bytes, or 12 with the CRC in front, and a
// gate block of 40 bytes leaves a body of 32.
int32_t DC_AllocCardMemoryPools(int32_t card, int32_t perSlot)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    const DCConfiguration& config = state->config;
    CardLock lock(*state);
    std::int32_t eightBit = 0;
    if (!config.getEightBitSamples(card, &eightBit))
        return 0;
    const std::uint32_t bytes = eightBit ? 1 : 2;
    const auto ucard = static_cast<std::uint32_t>(card);
    if (perSlot) {
        // The slot count comes from the first snapshot bank, so that bank's layout must be set
        // before a per-slot call.
        const RawScan& bank = state->snapshot.banks[0];
        const std::uint32_t slots = std::min<std::uint32_t>(bank.aScansPerBScan, RAWSCAN_MAX_SLOTS);
        for (std::uint32_t slot = 0; slot < slots; ++slot) {
            const std::uint32_t samples
                = static_cast<std::uint16_t>(config.getSamplesPerSlot(card, static_cast<int32_t>(slot)));
            if (samples != 0)
                RawScan_AllocRawScanAScanBodyMemoryPool(ucard, slot, samples * bytes);
        }
    } else {
        // One pool serves all slots here, with slot 0's sample count setting the block size.
        const std::uint32_t samples = static_cast<std::uint16_t>(config.getSamplesPerSlot(card, 0));
        RawScan_AllocRawScanAllAScanBodyMemoryPool(ucard, std::max<std::uint32_t>(samples * bytes, 1));
    }
    const std::uint32_t trailer = 4 * static_cast<std::uint32_t>(std::max(config.trailerWordsPerBScan, 0));
    const std::uint32_t gateBlock = static_cast<std::uint32_t>(std::max(config.getGateBlockSize(card), 0));
    // A pool needs blocks of at least one byte; a trailer of no words still
    // has its (empty) block in the gate list.
    RawScan_AllocRawScanBScanTrailerMemoryPool(
        ucard, std::max<std::uint32_t>((state->crcTable.empty() ? 0 : 4) + trailer, 4));
    // The gate block size includes the trailer, which has a pool of its own. The comparison guards
    // the unsigned subtraction: 0 - 8 would wrap to 4294967288 bytes.
    RawScan_AllocRawScanGateValuesBodyMemoryPool(
        ucard, std::max<std::uint32_t>(gateBlock > trailer ? gateBlock - trailer : 0, 4));
    RawScan_AllocRawScanGateValuesTrailerMemoryPool(ucard, std::max<std::uint32_t>(trailer, 4));
    return 1;
}

// The card serves only to pick the lock; the block goes straight back to the memory factory.
int32_t DC_FreeAScan(int32_t card, void* block)
{
    return dc::underCardLock(card, [&](ThreadState&) {
        MemoryFactory_Free(block);
        return 1;
    });
}

// The card only picks the lock. The pools are shared, so those of the other cards go as well and
// blocks still held in records become invalid; tearDown therefore ends all threads first. The pool
// bookkeeping is then set up afresh for later allocations.
int32_t DC_FreeRawScanPools(int32_t card)
{
    return dc::underCardLock(card, [](ThreadState&) {
        MemoryFactory_FreePools();
        return RawScan_InitRawScanMemoryPools();
    });
}

int32_t DC_PurgeRawScanPools(int32_t card)
{
    return dc::underCardLock(card, [&](ThreadState&) {
        // Only slot 0's pool is looked up, the slot that sizes the common A-scan pool. A handle of
        // 0 means there is no pool, which still counts as success.
        const MemoryPoolHandle pool = RawScan_ReturnRawScanAScanBodyMemoryPool(static_cast<std::uint32_t>(card), 0);
        if (pool != 0)
            MemoryFactory_PurgeMemoryPool(pool);
        return 1;
    });
}

int32_t DC_SetDoTimeAScanDMAs(int32_t card, int32_t on)
{
    // The sums are the download's, which runs under the card lock.
    return dc::underCardLock(card, [&](ThreadState& state) {
        state.timeDmas = on != 0;
        // Switching on starts a fresh measurement. Switching off keeps the last rate readable
        // through DC_GetAScanDMARate.
        if (on) {
            state.dmaMicroseconds = 0;
            state.dmaBytes = 0;
            state.dmaRate.store(0);
        }
        return 1;
    });
}

// Reads an atomic value, so it needs no card lock and does not wait for a download in progress. A
// null pointer makes it a mere check of the card number.
int32_t DC_GetAScanDMARate(int32_t card, int32_t* kilobytesPerSecond)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    if (kilobytesPerSecond != nullptr)
        *kilobytesPerSecond = state->dmaRate.load();
    return 1;
}

// Unlike the DMA rate, this value is read under the card lock, so the call can wait until a
// running download has finished.
int32_t DC_GetBScansPerSecond(int32_t card, int32_t* bScansPerSecond)
{
    return dc::underCardLock(card, [&](ThreadState& state) {
        if (bScansPerSecond != nullptr)
            *bScansPerSecond = state.bScansPerSecond;
        return 1;
    });
}

} // extern "C"
