// The DirectDraw stand-in's devices: enumeration, DirectDraw objects, the
// cooperative level, the vertical-blank wait and their injected failures.
#include "DDrawTestSupport.h"

#include <string>

using namespace ddtest;
using namespace std::chrono_literals;

namespace {

struct Found {
    std::string name;
    // False for an entry reported without a GUID; guid is then all zero and must not be compared.
    bool hasGuid = false;
    GUID guid;
};

struct Listing {
    std::vector<Found> devices;
    // Number of entries after which collect cancels; the default is far above what these tests
    // configure, so the enumeration runs to its end.
    std::size_t stopAfter = 1000;
};

// Enumeration callback: context must point to a Listing that outlives the call. The entry is
// stored before the limit is checked, so with stopAfter = 2 the second call stores its device and
// then cancels, leaving two.
BOOL collect(GUID* guid, const char* description, const char* driverName, void* context)
{
    auto* listing = static_cast<Listing*>(context);
    EXPECT_NE(std::string(description), "");
    // The name and the GUID are copied, so the listing doesn't depend on the enumerator's pointers
    // after the callback returns.
    listing->devices.push_back(Found { driverName, guid != nullptr, guid != nullptr ? *guid : GUID {} });
    return listing->devices.size() >= listing->stopAfter ? DDENUMRET_CANCEL : DDENUMRET_OK;
}

std::vector<std::string> namesOf(const Listing& listing)
{
    std::vector<std::string> names;
    for (const Found& f : listing.devices) {
        names.push_back(f.name);
    }
    return names;
}

// Asks for secondary displays too; with flags 0 only the primary is reported.
const DWORD attachedAndDetached = DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES;

TEST_F(DDrawStandIn, OneDisplayIsEnumeratedAsTheFirstNumberedDevice)
{
    configure({ display::Screen { 1024, 768 } });
    Listing listing;
    ASSERT_EQ(DirectDrawEnumerateExA(collect, &listing, attachedAndDetached), DD_OK);
    EXPECT_EQ(namesOf(listing), std::vector<std::string> { "\\\\.\\DISPLAY1" });
    ASSERT_TRUE(listing.devices[0].hasGuid);
    EXPECT_TRUE(listing.devices[0].guid == getDisplayGuid(0));
    // DirectDraw and the platform layer must give the same names in the same order, or code that
    // matches devices by name would pick the wrong one.
    EXPECT_EQ(namesOf(listing), outside::win::enumerateDisplayDrivers());
}

TEST_F(DDrawStandIn, TwoDisplaysAreEnumeratedInOrderAndAgreeWithThePlatform)
{
    configure({ display::Screen { 1024, 768 }, display::Screen { 1280, 1024 } });
    Listing both;
    ASSERT_EQ(DirectDrawEnumerateExA(collect, &both, attachedAndDetached), DD_OK);
    EXPECT_EQ(namesOf(both), (std::vector<std::string> { "\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2" }));
    EXPECT_EQ(namesOf(both), outside::win::enumerateDisplayDrivers());
    EXPECT_FALSE(both.devices[0].guid == both.devices[1].guid);

    Listing primaryOnly;
    // Two displays are still configured here, so the single entry comes from the flags alone.
    ASSERT_EQ(DirectDrawEnumerateExA(collect, &primaryOnly, 0), DD_OK);
    EXPECT_EQ(namesOf(primaryOnly), std::vector<std::string> { "\\\\.\\DISPLAY1" });

    // The last argument turns on the extra primary entry, which comes ahead of the numbered
    // displays: two screens now give three entries.
    configure({ display::Screen { 1024, 768 }, display::Screen { 1280, 1024 } }, 32, true);
    Listing named;
    ASSERT_EQ(DirectDrawEnumerateExA(collect, &named, attachedAndDetached), DD_OK);
    EXPECT_EQ(namesOf(named), (std::vector<std::string> { "display", "\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2" }));
    EXPECT_EQ(namesOf(named), outside::win::enumerateDisplayDrivers());
    EXPECT_FALSE(named.devices[0].hasGuid); // the primary display driver has none
}

TEST_F(DDrawStandIn, TheEnumerationStopsWhenTheCallbackSaysSo)
{
    configure({ display::Screen {}, display::Screen {} }, 32, true);
    Listing listing;
    // Three entries are available, so stopping at two shows that the cancel is obeyed.
    listing.stopAfter = 2;
    ASSERT_EQ(DirectDrawEnumerateExA(collect, &listing, attachedAndDetached), DD_OK);
    EXPECT_EQ(namesOf(listing), (std::vector<std::string> { "display", "\\\\.\\DISPLAY1" }));
}

TEST_F(DDrawStandIn, EnumerationArgumentsAndAnInjectedFailure)
{
    configure({ display::Screen {} });
    Listing listing;
    EXPECT_EQ(DirectDrawEnumerateExA(nullptr, &listing, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(DirectDrawEnumerateExA(collect, &listing, 4), DDERR_INVALIDPARAMS);
    failNext(Call::Enumerate);
    EXPECT_TRUE(FAILED(DirectDrawEnumerateExA(collect, &listing, attachedAndDetached)));
    // The listing is shared by all three failed calls, so this also shows that neither the
    // argument errors nor the injected failure reached the callback.
    EXPECT_TRUE(listing.devices.empty());
    EXPECT_EQ(DirectDrawEnumerateExA(collect, &listing, attachedAndDetached), DD_OK); // once only
    EXPECT_EQ(listing.devices.size(), 1u);
}

TEST_F(DDrawStandIn, DirectDrawObjectsOpenByGuidOrForThePrimaryDisplay)
{
    configure({ display::Screen { 1024, 768 }, display::Screen { 800, 600 } });
    // The temporary Ref lives until the end of the full expression, so the object is still held
    // while its index is read.
    EXPECT_EQ(open()->getDisplayIndex(), 0u);
    const GUID second = getDisplayGuid(1);
    EXPECT_EQ(open(&second)->getDisplayIndex(), 1u);

    Ref<IDirectDraw7> dd;
    // Indexes start at 0, so with two displays index 2 is one past the last and its GUID matches
    // none of them.
    const GUID third = getDisplayGuid(2);
    EXPECT_EQ(DirectDrawCreateEx(&third, dd.out()), DDERR_NODISPLAY);
    EXPECT_FALSE(dd);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, nullptr), DDERR_INVALIDPARAMS);

    // Arms two failures: the next two creations fail, whether by null or by GUID, and the third
    // succeeds.
    failNext(Call::Create, 2);
    EXPECT_TRUE(FAILED(DirectDrawCreateEx(nullptr, dd.out())));
    EXPECT_FALSE(dd);
    EXPECT_TRUE(FAILED(DirectDrawCreateEx(&second, dd.out())));
    EXPECT_EQ(DirectDrawCreateEx(nullptr, dd.out()), DD_OK);

    // With this description in place even the null GUID, which otherwise means the primary
    // display, finds nothing. The fixture's destructor puts the default description back.
    outside::win::setDisplayDescription(outside::win::DisplayDescription { {} });
    EXPECT_EQ(DirectDrawCreateEx(nullptr, dd.out()), DDERR_NODISPLAY);
}

TEST_F(DDrawStandIn, ReferencesCountAndTheLastReleaseEnds)
{
    configure({ display::Screen {} });
    // A raw pointer, because a Ref would release once more after the explicit releases below.
    // Creation hands over one reference, so the counts run 2, 1, 0.
    IDirectDraw7* dd = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd), DD_OK);
    EXPECT_EQ(dd->AddRef(), 2u);
    EXPECT_EQ(dd->Release(), 1u);
    EXPECT_EQ(dd->Release(), 0u); // LeakSanitizer checks that it is gone
}

TEST_F(DDrawStandIn, TheCooperativeLevelIsNormalForAnyWindow)
{
    configure({ display::Screen {} });
    Ref<IDirectDraw7> dd = open();
    // Only the address of this variable matters; it serves as a non-null window handle.
    int window = 0;
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(&window, 0x100), DDERR_UNSUPPORTED);
    // The failure is used up by one call, so the same request succeeds straight afterwards.
    failNext(Call::CooperativeLevel);
    EXPECT_TRUE(FAILED(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL)));
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
}

// A clock whose time moves only when someone sleeps on it, so the test takes no real time and can
// tell from the count whether a wait happened. It has no locking and is meant for one thread.
class CountingClock final : public display::VerticalBlankClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::time_point(time); }
    void sleepUntil(std::chrono::steady_clock::time_point when) override
    {
        ++sleeps;
        // Jumps exactly to the requested wake-up time, which lets the test read back the tick that
        // was chosen.
        time = when.time_since_epoch();
    }
    // Starts between two ticks, so that a correct wait has to sleep.
    std::chrono::nanoseconds time { 1s + 1ms };
    int sleeps = 0;
};

TEST_F(DDrawStandIn, TheVerticalBlankWaitIsTheDisplays)
{
    display::Screen still;
    still.refreshHz = 0;
    configure({ display::Screen {}, still });
    // Shared ownership lets the test keep reading the counters after handing the clock over.
    const auto clock = std::make_shared<CountingClock>();
    display::setVerticalBlankClock(clock);
    Ref<IDirectDraw7> first = open();
    ASSERT_EQ(first->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    EXPECT_EQ(clock->sleeps, 1);
    // A 60 Hz period is 1,000,000,000 / 60 = 16,666,666 ns in whole nanoseconds. Tick 60 falls at
    // 999,999,960 ns, before the start at 1,001,000,000, so the wait must end at tick 61,
    // 1,016,666,626 ns.
    EXPECT_EQ(clock->time, std::chrono::nanoseconds(16'666'666 * 61)); // the next 60 Hz tick after 1.001 s
    const GUID secondGuid = getDisplayGuid(1);
    Ref<IDirectDraw7> second = open(&secondGuid);
    ASSERT_EQ(second->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    EXPECT_EQ(clock->sleeps, 1); // refresh rate 0: at once
    EXPECT_EQ(first->WaitForVerticalBlank(0x8, nullptr), DDERR_UNSUPPORTED);
}

} // namespace
