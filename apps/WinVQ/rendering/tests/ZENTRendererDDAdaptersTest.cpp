// The class-wide display adapter slots of the DirectDraw back end.
#include "ZENTRenderingTestSupport.h"

#include <atomic>
#include <cctype>
#include <ostream>
#include <thread>

namespace dd = outside::ddraw;

namespace {

using ZENTRendererDDAdapters = WinVQRenderFixture;

// The valid indices are 0 and 1. Requesting or opening another one throws, while asking whether it
// is open just answers false.
TEST_F(ZENTRendererDDAdapters, AnIndexAboveOneIsAMissingAdapter)
{
    EXPECT_ZENT_THROW(ZENTRendererDD::getDirectDraw(2), ZENTRendererExceptionMissingAdapter);
    EXPECT_ZENT_THROW(ZENTRendererDD::openAdapter(2), ZENTRendererExceptionMissingAdapter);
    EXPECT_FALSE(ZENTRendererDD::getIsAdapterOpen(2));
}

TEST_F(ZENTRendererDDAdapters, AdapterZeroOpensOnceOnTheMainDisplay)
{
    // Asking for the state does not open anything; the first getDirectDraw call does. The slots
    // belong to the class and not to a renderer object, so later calls give the same pointer.
    EXPECT_FALSE(ZENTRendererDD::getIsAdapterOpen(0));
    dd::IDirectDraw7* first = ZENTRendererDD::getDirectDraw(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDisplayIndex(), 0u);
    EXPECT_TRUE(ZENTRendererDD::getIsAdapterOpen(0));
    EXPECT_EQ(ZENTRendererDD::getDirectDraw(0), first);
    ZENTRendererDD::openAdapter(0); // already open: kept
    EXPECT_EQ(ZENTRendererDD::getDirectDraw(0), first);
}

TEST_F(ZENTRendererDDAdapters, WithOneDisplayTheSecondAdapterFailsAndIsTriedAgainLater)
{
    EXPECT_ZENT_THROW(ZENTRendererDD::getDirectDraw(1), ZENTRendererExceptionCreateFail);
    // The failure is not stored in the slot. Each request tries afresh, so the same call succeeds
    // below once a second display is configured.
    EXPECT_FALSE(ZENTRendererDD::getIsAdapterOpen(1));
    EXPECT_ZENT_THROW(ZENTRendererDD::getDirectDraw(1), ZENTRendererExceptionCreateFail);

    configure({ WinVQRenderTest::screen(), WinVQRenderTest::screen(200, 100) });
    dd::IDirectDraw7* second = ZENTRendererDD::getDirectDraw(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getDisplayIndex(), 1u);
    EXPECT_TRUE(ZENTRendererDD::getIsAdapterOpen(1));
}

TEST_F(ZENTRendererDDAdapters, ANewRendererOpensTheFirstAdapterOnly)
{
    configure({ WinVQRenderTest::screen(), WinVQRenderTest::screen(200, 100) });
    // Two displays are configured, yet the number of adapters is 1, and a new renderer opens index
    // 0 only. The second adapter waits until it is asked for.
    ASSERT_EQ(ZENTRenderer::getNumberOfAdapters(), 1u);
    ZENTRendererDD::openAdaptersOfNewRenderer();
    EXPECT_TRUE(ZENTRendererDD::getIsAdapterOpen(0));
    EXPECT_FALSE(ZENTRendererDD::getIsAdapterOpen(1));
}

TEST_F(ZENTRendererDDAdapters, APrimaryDriverNamedDisplayIsTheMainDisplay)
{
    configure({ WinVQRenderTest::screen() }, 32, true);
    dd::IDirectDraw7* main = ZENTRendererDD::getDirectDraw(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getDisplayIndex(), 0u);
}

// An enumeration over a device list of the test's own, through the callback
// the adapters use.
struct Listing {
    // It serves both as the printed form and as the test's name, so it may hold only letters,
    // digits and underscores.
    const char* label;
    std::vector<std::string> names;
    std::uint32_t adapter;
    bool found;
    int guidOfDisplay; // -1: no GUID (the primary display driver)
};

// GoogleTest finds this overload through the argument's type and prints the label in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Listing& listing, std::ostream* out)
{
    *out << listing.label;
}

class ZENTRendererDDAdaptersNames : public ::testing::TestWithParam<Listing> { };

TEST_P(ZENTRendererDDAdaptersNames, TheFirstDeviceWithAWantedDriverNameIsTaken)
{
    const Listing& listing = GetParam();
    // The search object carries the wanted adapter into the callback and the result out of it,
    // passed as the untyped context pointer of the enumeration.
    ZENTRendererDD::AdapterSearch search;
    search.adapter = listing.adapter;
    for (const std::string& name : listing.names) {
        // Numbered names carry the GUID of their display, "display" none.
        int display = -1;
        // A match at position 0 means the name starts with the prefix. The prefix is 11 characters
        // long, so the number begins at index 11: a name ending in DISPLAY2 gives 2 - 1 = 1, the
        // zero-based display.
        if (name.rfind("\\\\.\\DISPLAY", 0) == 0) {
            display = std::stoi(name.substr(11)) - 1;
        }
        // Names without a number get the GUID for index 99, which no expected result uses. The
        // negative marker is replaced before the cast, which would otherwise turn it into a huge
        // index.
        dd::GUID guid = dd::getDisplayGuid(static_cast<std::uint32_t>(display < 0 ? 99 : display));
        const dd::BOOL next = ZENTRendererDD::enumerateAdapterCallback(
            name == "display" ? nullptr : &guid, "a device", name.c_str(), &search);
        // A cancel ends the enumeration as it does in DirectDraw, so later names are never offered
        // and the first match stands.
        if (next == dd::DDENUMRET_CANCEL) {
            break;
        }
    }
    EXPECT_EQ(search.found, listing.found);
    if (listing.found) {
        // A match on the primary driver has no GUID, and hasGuid tells this apart from a numbered
        // match. The GUID itself is compared only when there is one.
        EXPECT_EQ(search.hasGuid, listing.guidOfDisplay >= 0);
        if (listing.guidOfDisplay >= 0) {
            EXPECT_TRUE(search.guid == dd::getDisplayGuid(static_cast<std::uint32_t>(listing.guidOfDisplay)));
        }
    }
}

// Order decides for adapter 0: with DISPLAY1 first it takes display 0 and its GUID, with "display"
// first it takes the primary driver. Adapter 1 accepts only DISPLAY2. Names match as a whole, so
// DISPLAY12 does not count as DISPLAY1.
INSTANTIATE_TEST_SUITE_P(ZENTRendererDDAdapters, ZENTRendererDDAdaptersNames,
    ::testing::Values(Listing { "PrimaryDriverAlone", { "display" }, 0, true, -1 },
        Listing { "PrimaryDriverWhenNoNumberedNameMatches", { "\\\\.\\DISPLAY2", "display" }, 0, true, -1 },
        Listing { "NumberedNameBeforePrimaryDriver", { "\\\\.\\DISPLAY1", "display" }, 0, true, 0 },
        Listing { "PrimaryDriverBeforeNumberedName", { "display", "\\\\.\\DISPLAY1" }, 0, true, -1 },
        Listing { "SecondAdapterByItsNumber", { "display", "\\\\.\\DISPLAY2" }, 1, true, 1 },
        Listing { "SecondAdapterNeverThePrimaryDriver", { "display", "\\\\.\\DISPLAY1" }, 1, false, -1 },
        // Driver names compare case-sensitively.
        Listing { "CaseSensitive", { "DISPLAY", "Display", "\\\\.\\display1" }, 0, false, -1 },
        Listing { "WholeNameOnly", { "\\\\.\\DISPLAY12" }, 0, false, -1 }),
    [](const ::testing::TestParamInfo<Listing>& info) { return std::string(info.param.label); });

struct InjectedFailure {
    dd::Call call;
    const char* what;
};

void PrintTo(const InjectedFailure& failure, std::ostream* out)
{
    *out << failure.what;
}

class ZENTRendererDDAdaptersFailures : public WinVQRenderFixture,
                                       public ::testing::WithParamInterface<InjectedFailure> { };

TEST_P(ZENTRendererDDAdaptersFailures, AFailedOpeningLeavesTheSlotEmptyForTheNextRequest)
{
    // The injected failure hits one call only, so the last request of this test can succeed. It is
    // run for each of three steps of opening, and none of them may leave a half-opened slot.
    dd::failNext(GetParam().call);
    EXPECT_ZENT_THROW(ZENTRendererDD::getDirectDraw(0), ZENTRendererExceptionCreateFail);
    EXPECT_FALSE(ZENTRendererDD::getIsAdapterOpen(0));
    EXPECT_NE(ZENTRendererDD::getDirectDraw(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ZENTRendererDDAdapters, ZENTRendererDDAdaptersFailures,
    ::testing::Values(InjectedFailure { dd::Call::Enumerate, "enumeration" },
        InjectedFailure { dd::Call::Create, "DirectDraw object" },
        InjectedFailure { dd::Call::CooperativeLevel, "cooperative level" }),
    [](const ::testing::TestParamInfo<InjectedFailure>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c) {
            // Spaces are dropped because test names may not contain them: "cooperative level"
            // becomes "cooperativelevel". The cast is needed because isalnum is undefined for
            // negative char values.
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            }
        }
        return name;
    });

TEST_F(ZENTRendererDDAdapters, WithoutAnyDisplayNothingOpens)
{
    // With an empty display list even adapter 0 fails, with the same exception as a missing second
    // display.
    configure({});
    EXPECT_ZENT_THROW(ZENTRendererDD::getDirectDraw(0), ZENTRendererExceptionCreateFail);
    EXPECT_FALSE(ZENTRendererDD::getIsAdapterOpen(0));
}

TEST_F(ZENTRendererDDAdapters, ThreadsAskingAtOnceShareOneObject)
{
    constexpr int threads = 8;
    // Each worker writes only its own element, so the vector needs no lock; it is read after all
    // workers have been joined.
    std::vector<dd::IDirectDraw7*> got(threads, nullptr);
    std::atomic<bool> go { false };
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            // The workers wait here until all of them have been started, so that their requests
            // reach the empty slot as close together as possible.
            while (!go.load()) {
                std::this_thread::yield();
            }
            try {
                got[static_cast<std::size_t>(i)] = ZENTRendererDD::getDirectDraw(0);
            } catch (ZENTException* e) {
                // Exceptions are thrown as pointers, so the catcher has to delete them. One that
                // escaped the thread would end the whole program; caught here, it leaves a null
                // entry that the checks below report.
                delete e;
            }
        });
    }
    go.store(true);
    for (std::thread& worker : workers) {
        worker.join();
    }
    ASSERT_NE(got[0], nullptr);
    for (dd::IDirectDraw7* directDraw : got) {
        EXPECT_EQ(directDraw, got[0]);
    }
}

TEST_F(ZENTRendererDDAdapters, ReleasedAdaptersOpenAgainOnTheNextRequest)
{
    ASSERT_NE(ZENTRendererDD::getDirectDraw(0), nullptr);
    ZENTRendererDD::releaseAdapters();
    EXPECT_FALSE(ZENTRendererDD::getIsAdapterOpen(0));
    // Only checked for not being null: a new object may get the address of the released one, so
    // comparing it with the earlier pointer would prove nothing.
    EXPECT_NE(ZENTRendererDD::getDirectDraw(0), nullptr);
}

} // namespace
