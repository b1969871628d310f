#include "ZENTVQStateParticipantCScan.h"
#include "RuleTestInstance.h"
#include "ScanConfigurationFixture.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTVQConfigIniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;
using Proposals = std::vector<std::pair<std::int32_t, std::uint32_t>>;

constexpr std::int32_t instance = 67;

constexpr std::int32_t cScanState = 2965; // signed
constexpr std::int32_t length = 2971; // U pitches (unit 26)
constexpr std::int32_t pitchU = 2973; // millimetres
constexpr std::int32_t maxPeakOverwrite = 2976;
constexpr std::int32_t maxPeakGateIndex = 2977;
constexpr std::int32_t armPosition = 2979;
constexpr std::int32_t probePosition = 2980;
constexpr std::int32_t partPosition = 2981;
constexpr std::int32_t device = 2993; // signed
constexpr std::int32_t loadFromIni = 2994; // CScan.LdIni
constexpr std::int32_t armLoading = 2995; // CScan.HsLdArm
constexpr std::int32_t scanCurrentView = 3007;
constexpr std::int32_t colourMapView = 3008;
constexpr std::int32_t suggestAllInProgress = 9938;
constexpr std::int32_t gateIndexView1 = 9940;
constexpr std::int32_t relativeAmpIndexView2 = 9946;
constexpr std::int32_t relativeTofIndexView4 = 9957;

// Builds a setting in unit 1 from an unsigned value; settings in other units, or with signed
// values, are constructed in full where they are used.
ZENTVQSetting plain(std::int32_t index, std::uint32_t value)
{
    return ZENTVQSetting(instance, index, 1, value);
}
// Separate from plain so that the bool overload of the constructor is chosen rather than the
// unsigned one.
ZENTVQSetting flag(std::int32_t index, bool value)
{
    return ZENTVQSetting(instance, index, 1, value);
}

// An instance with shared, gates and C-scan spheres: gates 0 to 2 active, 3 to 7
// inactive. A stand-in records the view settings mediated, in order.
class ZENTVQStateParticipantCScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rig.addStandIn(Sphere::cScan, { scanCurrentView, colourMapView }, [this](const ZENTVQSetting& s) {
            m_proposals.emplace_back(s.getSettingIndex(), s.getUnsignedLong());
            return true;
        });
    }

    bool propose(const ZENTVQSetting& s) { return m_rig.propose(Sphere::cScan, s); }
    // Reads the value as unsigned; the signed device and the double pitch are read through
    // m_rig.stored instead.
    std::uint32_t stored(std::int32_t index) const { return m_rig.stored(index).getUnsignedLong(); }

    RuleTestInstance m_rig { instance, { Sphere::shared, Sphere::gates, Sphere::cScan } };
    Proposals m_proposals;
};

TEST_F(ZENTVQStateParticipantCScan, TheViewsNameActiveGatesOnly)
{
    struct Case {
        std::int32_t index;
        std::uint32_t gate;
        bool accepted;
    };
    // The rows run in order on one instance, and a refused row is checked by the stored value
    // differing from the refused one. Gate 8 lies past the last gate, 7, and the relative
    // amplitude view accepts it, whereas gate 3 exists but is inactive and is refused.
    const Case cases[] = {
        { gateIndexView1, 5, false },
        { gateIndexView1, 2, true },
        { relativeAmpIndexView2, 8, true },
        { relativeAmpIndexView2, 3, false },
        { relativeAmpIndexView2, 1, true },
        { relativeTofIndexView4, 7, false },
        { relativeTofIndexView4, 0, true },
    };
    ZENTLogEntryCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " gate " << c.gate);
        EXPECT_EQ(propose(plain(c.index, c.gate)), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(stored(c.index), c.gate);
        } else {
            EXPECT_NE(stored(c.index), c.gate);
        }
    }
    // A refused gate index leaves no log entry.
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST_F(ZENTVQStateParticipantCScan, TheScanViewAndTheColourMapViewStayOneApart)
{
    EXPECT_TRUE(propose(plain(scanCurrentView, 2)));
    // Scan view 2 brings colour-map view 2 + 1 = 3. There is no third entry: the nested colour-map
    // view does not propose the scan view again while that is itself being mediated.
    EXPECT_EQ(m_proposals, (Proposals { { scanCurrentView, 2 }, { colourMapView, 3 } }));
    EXPECT_EQ(stored(colourMapView), 3u);

    // Back to 0, so that the 2 checked below can only come from the nested proposal and not from
    // the step before. The colour-map view is already 3, which shows that proposing an unchanged
    // value still brings the partner along.
    m_rig.store(plain(scanCurrentView, 0));
    m_proposals.clear();
    EXPECT_TRUE(propose(plain(colourMapView, 3)));
    EXPECT_EQ(m_proposals, (Proposals { { colourMapView, 3 }, { scanCurrentView, 2 } }));
    EXPECT_EQ(stored(scanCurrentView), 2u);

    m_proposals.clear();
    EXPECT_TRUE(propose(plain(colourMapView, 0)));
    // No scan view lies one before colour-map view 0, so no partner is proposed and the view is
    // accepted alone.
    EXPECT_EQ(m_proposals, (Proposals { { colourMapView, 0 } }));

    // A partner beyond its bounds refuses the view: scan view 4 > 3.
    m_proposals.clear();
    EXPECT_FALSE(propose(plain(colourMapView, 5)));
    EXPECT_EQ(m_proposals, (Proposals { { colourMapView, 5 }, { scanCurrentView, 4 } }));
    // Refusing the partner undoes the whole proposal, so the 0 from the previous step remains.
    EXPECT_EQ(stored(colourMapView), 0u);
}

TEST_F(ZENTVQStateParticipantCScan, DuringASuggestAllNeitherViewProposesItsPartner)
{
    // With this flag stored the rule is off: scan view 1 and colour-map view 4 are accepted
    // although they are three apart.
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, true));
    EXPECT_TRUE(propose(plain(scanCurrentView, 1)));
    EXPECT_TRUE(propose(plain(colourMapView, 4)));
    EXPECT_EQ(m_proposals, (Proposals { { scanCurrentView, 1 }, { colourMapView, 4 } }));
}

TEST_F(ZENTVQStateParticipantCScan, AFinishedScanPutsTheColourMapViewAfterTheScanView)
{
    m_rig.store(plain(scanCurrentView, 1));
    // State 4 brings no proposal; only the following state, 7, moves the colour-map view. The cast
    // keeps the value signed, as this setting expects.
    EXPECT_TRUE(propose(ZENTVQSetting(instance, cScanState, 1, std::int32_t(4))));
    EXPECT_TRUE(m_proposals.empty());
    EXPECT_TRUE(propose(ZENTVQSetting(instance, cScanState, 1, std::int32_t(7))));
    // The colour-map view then keeps the scan view one before it.
    EXPECT_EQ(m_proposals, (Proposals { { colourMapView, 2 }, { scanCurrentView, 1 } }));
    // Scan view 1 gives colour-map view 1 + 1 = 2.
    EXPECT_EQ(stored(colourMapView), 2u);
}

TEST_F(ZENTVQStateParticipantCScan, SwitchingTheIniLoadingOffResetsTheDevice)
{
    // The arm flag decides the value the device is reset to: 1 when it is set, 0 when it is not.
    // The false pass must come last, because the check after the loop expects the device to be 0.
    for (bool arm : { true, false }) {
        SCOPED_TRACE(arm);
        m_rig.store(flag(loadFromIni, true));
        m_rig.store(flag(armLoading, arm));
        // 3 is neither of the two reset values, so an untouched device would fail both passes.
        m_rig.store(ZENTVQSetting(instance, device, 1, std::int32_t(3)));
        EXPECT_TRUE(propose(flag(loadFromIni, false)));
        EXPECT_EQ(m_rig.stored(device).getLong(), arm ? 1 : 0);
    }
    // Switching it on leaves the device.
    EXPECT_TRUE(propose(flag(loadFromIni, true)));
    // The arm flag is still false here, and the device keeps the 0 left by the last pass.
    EXPECT_EQ(m_rig.stored(device).getLong(), 0);
}

TEST_F(ZENTVQStateParticipantCScan, ANewUPitchKeepsTheScanLength)
{
    // 100 pitches of 0.8 mm are 80 mm: 50 pitches of 1.6 mm.
    m_rig.store(ZENTVQSetting(instance, length, 26, 100u));
    // The old pitch and the old length must both be stored before the new pitch is proposed,
    // because the distance to keep is their product.
    m_rig.store(ZENTVQSetting(instance, pitchU, 8, 0.8));
    EXPECT_TRUE(propose(ZENTVQSetting(instance, pitchU, 8, 1.6)));
    EXPECT_EQ(stored(length), 50u);
    EXPECT_EQ(m_rig.stored(pitchU).getDouble(), 1.6);
}

TEST_F(ZENTVQStateParticipantCScan, ANewUPitchIsNeverRefusedForTheScanLength)
{
    // The distance is kept where the length can hold it; else the length
    // takes its nearest bound (13 to 18750 B-scans) and the pitch is taken.
    struct Case {
        std::uint32_t bScans;
        double pitch;
        double newPitch;
        std::uint32_t expected;
    };
    // Each expected length is the old length times the old pitch, divided by the new pitch, then
    // held within the bounds: 100 x 0.1 / 0.3 is 33.3 and gives 33. The rows with whole quotients
    // also guard against floating-point error, since 13 x 0.3 / 0.1 landing just under 39 and
    // being cut to 38 would fail.
    const std::vector<Case> cases = {
        { 100u, 0.8, 1.6, 50u }, // 80 mm kept
        { 100u, 0.1, 0.3, 33u }, // 10 mm: 33 whole pitches
        { 13u, 0.3, 0.1, 39u }, // 3.9 mm kept
        { 23u, 0.1, 0.3, 13u }, // 2.3 mm would be 7 B-scans: raised
        { 13u, 0.1, 30.0, 13u }, // under one pitch: raised
        { 39u, 0.1, 0.3, 13u }, // exactly the fewest
        { 18750u, 1.0, 0.1, 18750u }, // 18.75 m would be 187500 B-scans: lowered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bScans << " B-scans at " << c.pitch << " mm, then " << c.newPitch);
        // Both values are stored afresh for each row, as the row before has changed them.
        m_rig.store(ZENTVQSetting(instance, length, 26, c.bScans));
        m_rig.store(ZENTVQSetting(instance, pitchU, 8, c.pitch));
        EXPECT_TRUE(propose(ZENTVQSetting(instance, pitchU, 8, c.newPitch)));
        // The pitch is compared exactly: the length gives way to its bounds, and the pitch is
        // stored as proposed, not adjusted to fit.
        EXPECT_EQ(m_rig.stored(pitchU).getDouble(), c.newPitch);
        EXPECT_EQ(stored(length), c.expected);
    }
}

TEST_F(ZENTVQStateParticipantCScan, TheMaximumPeakOverwriteNeedsAnActiveGate)
{
    ZENTLogEntryCapture capture;
    m_rig.store(flag(maxPeakOverwrite, true));
    // Gate 1 is active, so the overwrite starts out on in a state the rule allows.
    m_rig.store(plain(maxPeakGateIndex, 1));
    // An inactive gate switches the overwrite off and is accepted.
    EXPECT_TRUE(propose(plain(maxPeakGateIndex, 5)));
    EXPECT_EQ(stored(maxPeakGateIndex), 5u);
    EXPECT_FALSE(m_rig.stored(maxPeakOverwrite).getBool());
    // The overwrite does not come back on for an inactive gate.
    EXPECT_FALSE(propose(flag(maxPeakOverwrite, true)));
    // The overwrite is judged against the stored gate index, so active gate 2 has to be selected
    // before the overwrite can be switched on.
    EXPECT_TRUE(propose(plain(maxPeakGateIndex, 2)));
    EXPECT_TRUE(propose(flag(maxPeakOverwrite, true)));
    EXPECT_TRUE(m_rig.stored(maxPeakOverwrite).getBool());
    // An active gate keeps it on.
    EXPECT_TRUE(propose(plain(maxPeakGateIndex, 0)));
    EXPECT_TRUE(m_rig.stored(maxPeakOverwrite).getBool());
    // Neither the automatic switch-off nor the refused switch-on writes a log entry.
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST(ZENTVQStateParticipantCScanAlone, WithoutAGatesSphereEveryCScanSettingIsAccepted)
{
    // With only the C-scan sphere there are no gate states to consult, so gate 6, inactive in the
    // fixture above, is accepted here.
    RuleTestInstance rig(instance, { Sphere::cScan });
    // Switched on because positions are limited only while this flag is set; otherwise arm
    // position 4 would pass for that reason alone.
    rig.store(flag(loadFromIni, true));
    EXPECT_TRUE(rig.propose(Sphere::cScan, plain(gateIndexView1, 6)));
    EXPECT_TRUE(rig.propose(Sphere::cScan, plain(armPosition, 4)));
    EXPECT_TRUE(rig.propose(Sphere::cScan, plain(scanCurrentView, 2)));
    // Nothing proposed the colour-map view.
    EXPECT_EQ(rig.stored(colourMapView).getUnsignedLong(), 0u);
}

TEST(ZENTVQStateParticipantCScanAlone, WithoutItsStateTheParticipantThrows)
{
    ::ZENTVQStateParticipantCScan participant;
    // The participant was never connected to an instance. The text is compared letter for letter,
    // so its spelling must stay as the exception spells it.
    EXPECT_EQ(thrownText([&] { participant.participate(plain(scanCurrentView, 1)); }),
        u"ZENTExceptionVQStateParticapantCScanMissingState");
}

// The calibration positions, against a scan configuration whose position
// capture device is the arm: arm positions 1 and 2 and one part position
// calibrated, no probe transform.
class ZENTVQStateParticipantCScanCalibration : public ScanConfigurationFixture {
protected:
    // The order matters: the base fixture comes first, then the files are written, then loaded,
    // and only then are the spheres built. If the ASSERT fails, googletest skips the test body, so
    // no test runs with m_rig still null.
    void SetUp() override
    {
        ScanConfigurationFixture::SetUp();
        const ScanConfigurationTest::Keys transform = { { "TranslationX", "1" } };
        writeProbe("arm");
        // Two transform sections share one set of values. They make two arm positions calibrated,
        // so settings 0 and 1 are allowed and 2 is not.
        writeIni(partRel,
            { { "TwoD", { { "pitch", "1" } } }, { "PartLocalToArmGlobal111", transform },
                { "PartLocalToArmGlobal211", transform } });
        ZENTVQConfigIniFile handle;
        handle.load(ZENTVQConfigIniFile::reloadNowName);
        handle.load(ZENTString(settingsPath()));
        ASSERT_EQ(handle.getPositionCaptureDevice(), ZENTVQConfigIniFile::arm);
        m_rig = std::make_unique<RuleTestInstance>(
            instance, std::initializer_list<Sphere> { Sphere::shared, Sphere::gates, Sphere::cScan });
        m_rig->store(flag(loadFromIni, true));
    }
    void TearDown() override
    {
        // The instance goes before the base fixture tears down the configuration it was built on.
        // After a failed setup the pointer is null and reset does nothing.
        m_rig.reset();
        ScanConfigurationFixture::TearDown();
    }

    bool propose(const ZENTVQSetting& s) { return m_rig->propose(Sphere::cScan, s); }

    std::unique_ptr<RuleTestInstance> m_rig;
};

TEST_F(ZENTVQStateParticipantCScanCalibration, PositionsStayBelowTheCalibratedOnes)
{
    ZENTLogEntryCapture capture;
    EXPECT_TRUE(propose(plain(armPosition, 1)));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    // Positions count from 0 and must be below the number calibrated: with two calibrated, 1
    // passes and 2 is refused.
    EXPECT_FALSE(propose(plain(armPosition, 2)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"ParticipantCScan blocked attempt to set ZENTVQSICScanArmPosition to value 2. Must be and < "
            u"num. cal. positions 2\n" } }));
    // The refused 2 leaves 1 stored, and the part position check below builds on that.
    EXPECT_EQ(m_rig->stored(armPosition).getUnsignedLong(), 1u);

    // Arm position 1 has no part position beyond 0.
    ZENTLogEntryCapture part;
    // The new capture starts empty although the first is still in scope, so only the part entry is
    // expected here.
    EXPECT_FALSE(propose(plain(partPosition, 1)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"ParticipantCScan blocked attempt to set ZENTVQSICScanPartPosition to value 1. Must be and < "
            u"num. cal. positions 1\n" } }));
    EXPECT_TRUE(propose(plain(partPosition, 0)));

    // Probe position 0 needs a probe transform.
    ZENTLogEntryCapture probe;
    EXPECT_FALSE(propose(plain(probePosition, 0)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"ParticipantCScan blocked attempt to set ZENTVQSICScanProbePosition to value 0." } }));

    // Without INI-driven loading no position is limited.
    m_rig->store(flag(loadFromIni, false));
    // Arm position 4 is far beyond the two calibrated ones, and probe position 2 has no transform;
    // both pass once the flag is off.
    EXPECT_TRUE(propose(plain(armPosition, 4)));
    EXPECT_TRUE(propose(plain(probePosition, 2)));
}

TEST_F(ZENTVQStateParticipantCScanCalibration, ArmPositionZeroPassesWithNoCalibratedPosition)
{
    // Rewrites the part file without its transform sections, which leaves no calibrated arm
    // position once it has been loaded again.
    writeIni(partRel, { { "TwoD", { { "pitch", "1" } } } });
    ZENTVQConfigIniFile handle;
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    handle.load(ZENTString(settingsPath()));
    // Starts from 1, so that proposing 0 is a real change.
    m_rig->store(plain(armPosition, 1));
    // A plain check of position below count would refuse this, as 0 is not below 0; position 0 is
    // accepted all the same, while 1 is refused.
    EXPECT_TRUE(propose(plain(armPosition, 0)));
    EXPECT_FALSE(propose(plain(armPosition, 1)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
