/*
 * Lets a test make defect shapes on an image-scan sphere, then check which settings were committed
 * and what the stored words hold. makeRecordedSphere attaches the recorder to the sphere's
 * negotiator, create adds shapes, and the static readers fetch single entries of the block.
 * Calling storedBlock, remakeSphere and replay in that order carries a block over to a fresh
 * sphere, and the lists that shapes returns before and after can be compared. The recorder belongs
 * to the fixture and is detached before a sphere is torn down.
 */
#pragma once

// The stored-defect block's tests: the image-scan test sphere with the
// rows the shapes' first construction needs, the C-scan block's indices,
// and helpers that read the stored words and compare shapes.

#include "ImageScanSphereTestSupport.h"

#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQPackedFields.h"
#include "ZENTVQStateRecipient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DefectBlockTest {

using namespace ImageScanSphereTest;

// The C-scan block.
inline constexpr std::int32_t indexPitchU = 2973;
inline constexpr std::int32_t indexPitchV = 2991;
inline constexpr std::int32_t indexHistogram = 3234;
inline constexpr std::int32_t indexAnnotation = 3245;
inline constexpr std::int32_t indexDeleteAll = 3251;
inline constexpr std::int32_t indexPrimitiveDelete = 3252;
inline constexpr std::int32_t indexPrimitiveDeleteIndex = 3253;
inline constexpr std::int32_t indexActiveDefectDrop = 3265;
inline constexpr std::int32_t indexUnitDomain = 3266;
inline constexpr std::int32_t indexNumber = 3267;
// The runs that follow are contiguous, each ending where the next index begins. Types take 3269 to
// 3780, 512 entries; points 3782 to 5829, characters 5831 to 7878 and thetas 7879 to 9926, 2048
// entries each. The two totals sit in the single slots between, at 3781 and 5830.
inline constexpr std::int32_t indexFirstType = 3269;
inline constexpr std::int32_t indexTotalPoints = 3781;
inline constexpr std::int32_t indexFirstPoint = 3782;
inline constexpr std::int32_t indexTotalCharacters = 5830;
inline constexpr std::int32_t indexFirstCharacter = 5831;
inline constexpr std::int32_t indexFirstTheta = 7879;
inline constexpr std::int32_t indexLastTheta = 9926;
// One past the last theta, so storedBlock does not copy it and replay does not send it.
inline constexpr std::int32_t indexEnsurePointInteg = 9927;

inline std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Notes every committed setting of the block after the sphere, with its
// unsigned value where it has one.
class Recorder : public ZENTObject, public ZENTVQStateRecipient {
public:
    struct Entry {
        std::int32_t index;
        std::uint32_t value;
    };
    void accept(const ZENTVQSetting& setting) override
    {
        // Stays 0 for a text, packed or signed setting, so a recorded 0 does not by itself mean
        // that an unsigned zero was committed.
        std::uint32_t value = 0;
        if (setting.getKind() == ZENTVQValue::kindPlain && setting.getType() == ZENTValue::typeUnsigned) {
            value = setting.getUnsignedLong();
        }
        committed.push_back({ setting.getSettingIndex(), value });
    }
    // Counts commits, not changes: the same value committed twice counts twice.
    std::uint32_t count(std::int32_t index) const
    {
        std::uint32_t n = 0;
        for (const Entry& e : committed) {
            n += e.index == index ? 1u : 0u;
        }
        return n;
    }
    std::vector<std::uint32_t> values(std::int32_t index) const
    {
        std::vector<std::uint32_t> out;
        for (const Entry& e : committed) {
            if (e.index == index) {
                out.push_back(e.value);
            }
        }
        return out;
    }
    std::vector<Entry> committed;
};

// What a shape is, for comparing two.
struct ShapeRecord {
    std::uint32_t kind = 0;
    std::vector<std::int32_t> values;
    std::string name;
    std::int32_t angle = 0;
    // Compares member by member; the value lists must agree in length as well as in content.
    bool operator==(const ShapeRecord&) const = default;
};

// Copies everything out of the primitive, so the record can still be compared after the sphere
// that held the shape is gone.
inline ShapeRecord recordOf(ZENTVQDefectPrimitive& primitive)
{
    ShapeRecord record;
    record.kind = primitive.getKind();
    for (std::uint32_t v = 0; v < primitive.getNumberOfValues(); ++v) {
        record.values.push_back(primitive.getValue(v));
    }
    record.name = toStd(primitive.getName());
    record.angle = primitive.getRotationAngle();
    return record;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeRecord for a failed comparison to print readable shapes.
inline void PrintTo(const ShapeRecord& record, std::ostream* out)
{
    *out << "kind " << record.kind << " '" << record.name << "' angle " << record.angle << " values";
    for (std::int32_t v : record.values) {
        *out << ' ' << v;
    }
}

class DefectBlockFixture : public Fixture {
protected:
    DefectBlockFixture() { addShapeRows(); }
    // The instance's Evaluation state, whose acceptance settings the
    // statistics of a committed shape read, as the program always has it.
    void SetUp() override
    {
        Fixture::SetUp();
        m_evaluationState = std::make_unique<ZENTVQEvaluationState>();
        m_evaluationState->setInstanceSphereIndex(instance);
        m_evaluationState->setMasterState(m_master.get());
        m_evaluationState->init();
    }
    void TearDown() override
    {
        // The negotiator holds a plain pointer to m_recorder, so the recorder is removed while the
        // negotiator still exists; without a negotiator there is nothing to detach from.
        if (m_sphere && m_sphere->getNegotiator() != nullptr) {
            m_sphere->getNegotiator()->removeRecipient(&m_recorder);
        }
        if (m_sphere) {
            m_sphere->teardown();
        }
        m_sphere.reset();
        // Was given a plain pointer to the master state, so it goes before the base fixture takes
        // down its own objects.
        m_evaluationState.reset();
        Fixture::TearDown();
    }

    TestImageScanSphere& makeRecordedSphere(std::uint32_t views = 1)
    {
        TestImageScanSphere& sphere = makeSphere(views);
        // Attached only after makeSphere returns, so commits made while the sphere is being set up
        // are not recorded.
        sphere.getNegotiator()->addRecipient(&m_recorder);
        return sphere;
    }
    // A sphere in place of the present one, with an empty block.
    TestImageScanSphere& remakeSphere()
    {
        if (m_sphere && m_sphere->getNegotiator() != nullptr) {
            m_sphere->getNegotiator()->removeRecipient(&m_recorder);
        }
        if (m_sphere) {
            m_sphere->teardown();
        }
        m_sphere.reset();
        // Counts start afresh with the new sphere. References to the old sphere or its primitives
        // are no longer valid here.
        m_recorder.committed.clear();
        return makeRecordedSphere();
    }

    static ZENTPoint2M at(int x, int fractionX, int y, int fractionY)
    {
        return ZENTPoint2M(x, fractionX, y, fractionY, 8);
    }
    // Makes a primitive with the tool, asserting that it was made.
    void create(std::uint32_t tool, const ZENTPoint2M& where)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for
        // the fatal failure itself.
        ASSERT_TRUE(m_sphere->createDefectPrimitive(tool, where)) << "tool " << tool;
    }
    // i must be below getNumberOfDefectPrimitives, as nothing is checked here.
    ZENTVQDefectPrimitive& primitive(std::uint32_t i) { return *m_sphere->list()[i]; }

    static std::uint32_t number() { return stored(indexNumber).getUnsignedLong(); }
    static std::uint32_t totalPoints() { return stored(indexTotalPoints).getUnsignedLong(); }
    static std::uint32_t totalCharacters() { return stored(indexTotalCharacters).getUnsignedLong(); }
    // entry counts from 0 over the whole block, not within one shape. It must stay below 2048:
    // entry 2048 would read index 5830, the character total.
    static PackedField9x7x16 point(std::int32_t entry) { return stored(indexFirstPoint + entry).getPacked9x7x16(); }
    static PackedField9x7x16u character(std::int32_t entry)
    {
        return stored(indexFirstCharacter + entry).getPacked9x7x16u();
    }
    static PackedField9x16 theta(std::int32_t entry) { return stored(indexFirstTheta + entry).getPacked9x16(); }
    static std::int32_t type(std::int32_t entry) { return stored(indexFirstType + entry).getAsLong(); }

    // Every setting of the stored block, in index order, as a file load or
    // the macro player would bring it.
    static std::vector<ZENTVQSetting> storedBlock()
    {
        std::vector<ZENTVQSetting> block;
        // Takes 3267 to 9926 inclusive, 6660 settings, used or not; the shape number therefore
        // comes first on replay, ahead of the types, points, characters and thetas.
        for (std::int32_t i = indexNumber; i <= indexLastTheta; ++i) {
            block.push_back(stored(i));
        }
        return block;
    }
    void replay(const std::vector<ZENTVQSetting>& block)
    {
        for (const ZENTVQSetting& setting : block) {
            ZENTVQSetting result;
            // Goes through negotiation rather than straight into the state, so the sphere reacts
            // to each setting. The first refusal ends the replay and reports its index, leaving
            // the rest of the block unsent.
            ASSERT_TRUE(m_sphere->getNegotiator()->negotiate(setting, result)) << setting.getSettingIndex();
        }
    }
    std::vector<ShapeRecord> shapes()
    {
        std::vector<ShapeRecord> out;
        for (std::uint32_t i = 0; i < m_sphere->getNumberOfDefectPrimitives(); ++i) {
            out.push_back(recordOf(primitive(i)));
        }
        return out;
    }

    Recorder m_recorder;
    std::unique_ptr<ZENTVQEvaluationState> m_evaluationState;
};

} // namespace DefectBlockTest
