/*
 * Drives the evaluation sphere through its settings and checks what arrives in the C-scan sphere.
 * A test paints samples into the C-scan, names it as the active image, switches the generate
 * setting and then reads the rectangles from the C-scan sphere, to which the mirrored settings
 * lead. The C-scan sphere must exist before the ties are made and still exist when they are
 * undone, since both steps ask it for its negotiator.
 */
#pragma once

// The evaluation sphere and the C-scan test sphere of one instance, their
// GenRect, DeleteAllPrimitives, GenPresetDefect and ActiveDefectDrop tied as
// the instance's builders tie them, over a painted C-scan (amplitude, 8
// fraction bits, a threshold of 50 %, every rectangle wanted).

#include "DefectBlockTestSupport.h"

#include "ZENTMonochromeImage.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTWaitCursorInternalMFC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EvaluationTest {

using namespace DefectBlockTest;

using Evaluation = ::ZENTVQEvaluationSphere;

// These are bare numbers that no compile-time check links to the settings they address, so a
// renumbering there has to be repeated here.
inline constexpr std::int32_t indexReferenceAmplitude = 70457;
inline constexpr std::int32_t indexMaskStatus = 70461;
inline constexpr std::int32_t indexActiveImageScan = 70466;
inline constexpr std::int32_t indexGenerateMinDefectRects = 70467;
inline constexpr std::int32_t indexGenerateAll = 70468;
inline constexpr std::int32_t indexSeparation = 70470;
inline constexpr std::int32_t indexMinimumLength = 70471;
inline constexpr std::int32_t indexStatsText = 70475;
inline constexpr std::int32_t indexCScanGenRect = 3264;
inline constexpr std::int32_t indexCScanGenPresetDefect = 3248;

// With 8 fraction bits full scale is 256, so 50 % is 128 and 200 is about 78 %.
inline constexpr std::int32_t defect = 200; // above the 50 % threshold of 128
inline constexpr std::int32_t background = 0;

// Keeps the statistics texts the evaluation sphere pulses.
class TextRecorder : public ZENTObject, public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        if (setting.getSettingIndex() == indexStatsText) {
            // A null text is kept as "(none)", so a pulse without text still counts as an entry.
            texts.push_back(setting.getText() != nullptr ? toStd(*setting.getText()) : "(none)");
        }
    }
    std::vector<std::string> texts;
};

class EvaluationFixture : public DefectBlockFixture {
protected:
    EvaluationFixture()
    {
        // The rows are added in the constructor because googletest calls SetUp after it, so they
        // are in place before either sphere is built.
        m_registry.add<ZENTVQEvaluationState, ZENTVQEvaluationState>();
        m_registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
        m_registry.add<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
        m_registry.add<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    }
    void SetUp() override
    {
        DefectBlockFixture::SetUp();
        makeRecordedSphere();
        m_sphere->setConfirmDeleteAll(false);
        // The sphere's own Evaluation state takes the fixture's place.
        m_evaluationState.reset();
        m_evaluation = std::make_unique<Evaluation>();
        // The main window is only stored: nothing of it is used here.
        m_evaluation->setMainWindow(reinterpret_cast<ZENTVQMainWindow*>(m_evaluation.get()));
        m_evaluation->setMasterState(m_master.get());
        m_evaluation->setInstanceSphereIndex(instance);
        m_evaluation->init();
        tie(Evaluation::indexGenRect, indexCScanGenRect);
        tie(Evaluation::indexDeleteAllPrimitives, indexDeleteAll);
        tie(Evaluation::indexGenPresetDefect, indexCScanGenPresetDefect);
        tie(Evaluation::indexActiveDefectDrop, indexActiveDefectDrop);
        // The recorder joins before the settings below are negotiated, so a text pulsed by them is
        // already in m_texts when the test body starts.
        m_evaluation->getNegotiator()->addRecipient(&m_texts);

        ZENTCScan& image = m_sphere->m_image;
        image.setNumberOfFractionBits(8);
        image.getCScanParameter().setMetric(0);
        // Each sample is set to the background, so that only what blob paints later lies above the
        // threshold.
        for (std::uint32_t v = 0; v < image.getNumberOfVSamples(); ++v) {
            for (std::uint32_t u = 0; u < image.getNumberOfUSamples(); ++u) {
                image.setSample(u, v, background);
            }
        }
        ASSERT_TRUE(evaluate(indexReferenceAmplitude, 20, 50.0));
        ASSERT_TRUE(evaluate(indexSeparation, 1, 0.01));
        ASSERT_TRUE(evaluate(indexMinimumLength, 8, 1.0));
        ASSERT_TRUE(evaluate(indexGenerateAll, 1, true));
    }
    void TearDown() override
    {
        // googletest calls TearDown even when SetUp has failed, so the evaluation sphere may not
        // exist here.
        if (m_evaluation) {
            m_evaluation->getNegotiator()->removeRecipient(&m_texts);
            untie(Evaluation::indexGenRect, indexCScanGenRect);
            untie(Evaluation::indexDeleteAllPrimitives, indexDeleteAll);
            untie(Evaluation::indexGenPresetDefect, indexCScanGenPresetDefect);
            untie(Evaluation::indexActiveDefectDrop, indexActiveDefectDrop);
            m_evaluation.reset();
        }
        DefectBlockFixture::TearDown();
    }

    // The evaluation setting tied to the C-scan sphere's, both ways.
    void tie(std::int32_t own, std::int32_t partner)
    {
        ZENTVQSphere::MirrorPartners partners(1);
        partners[0] = m_sphere->getNegotiator();
        ZENTSequence<std::int32_t> indices(1);
        indices[0] = partner;
        m_evaluation->mirrorSettings(own, 1, partners, indices);
    }
    // Needs the same pair of indices that tie was given, and both spheres still alive.
    void untie(std::int32_t own, std::int32_t partner)
    {
        ZENTVQSphere::MirrorPartners partners(1);
        partners[0] = m_sphere->getNegotiator();
        ZENTSequence<std::int32_t> indices(1);
        indices[0] = partner;
        m_evaluation->unmirrorSettings(own, 1, partners, indices);
    }
    // T is deduced from the argument and handed on unchanged, so the literal's type matters: 50.0,
    // true and 0u are not interchangeable with plain integers.
    template <typename T> bool evaluate(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting result;
        return m_evaluation->getNegotiator()->negotiate(ZENTVQSetting(instance, index, unit, value), result);
    }
    // The cast makes T the base class pointer; without it the setting would be built from a
    // ZENTCScan pointer.
    void selectImage() { evaluate(indexActiveImageScan, 1, static_cast<ZENTImageScan*>(&m_sphere->m_image)); }
    void generate()
    {
        // Sending false first gives the true that follows a change of value, even when an earlier
        // call left the setting at true.
        evaluate(indexGenerateMinDefectRects, 28, false);
        evaluate(indexGenerateMinDefectRects, 28, true);
    }
    // The ends are exclusive: blob(5, 0, 3) paints u 5 to 7 and v 0 to 2. The caller keeps the
    // square inside the image.
    void blob(std::uint32_t u0, std::uint32_t v0, std::uint32_t side)
    {
        for (std::uint32_t v = v0; v < v0 + side; ++v) {
            for (std::uint32_t u = u0; u < u0 + side; ++u) {
                m_sphere->m_image.setSample(u, v, defect);
            }
        }
    }
    // 3 x 3 blobs, 100 of them, after `small` 2 x 2 ones: the message and
    // the hundred 3 x 3 rectangles.
    void expectLimitWith(std::uint32_t small)
    {
        // Blobs sit on a grid of 60 columns, 5 samples apart, so at least 2 background samples
        // separate neighbours: k = 61 starts at (5, 5). The small ones come first, so simply
        // taking the first 100 would fail the width check below.
        for (std::uint32_t k = 0; k < small + 100; ++k) {
            blob(5 * (k % 60), 5 * (k / 60), k < small ? 2 : 3);
        }
        selectImage();
        ASSERT_TRUE(evaluate(indexMaskStatus, 1, 0u));
        generate();

        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        // Stops here on a wrong count, because the next line reads boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Maximum number of rectangles reached. The largest 100 will be generated.");
        ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 100u);
        for (std::uint32_t i = 0; i < 100; ++i) {
            EXPECT_NEAR(widthOf(i), 3.0, 0.01) << "rectangle " << i + 1;
        }
        // Primitives are indexed from 0 but named from 1, so index 99 carries the name "100".
        EXPECT_EQ(toStd(primitive(99).getName()), "100");
        EXPECT_EQ(m_evaluation->getDefectRecords().size(), 100u);
    }
    // The side of primitive i's reference rectangle along U, in samples
    // (the fit at a pitch of 0.8 mm may leave it 1/256 short).
    double widthOf(std::uint32_t i)
    {
        ZENTVQDefectPrimitive& p = primitive(i);
        // Each edge is a whole sample plus 1/256 parts: from 5 + 0/256 to 7 + 255/256 gives 2.996,
        // which still passes the tolerance of 0.01 around 3.
        return p.getValue(4) + p.getValue(5) / 256.0 - (p.getValue(0) + p.getValue(1) / 256.0);
    }

    std::unique_ptr<Evaluation> m_evaluation;
    // Declared after m_evaluation and so destroyed before it, which is why TearDown removes it as
    // a recipient first.
    TextRecorder m_texts;
};

} // namespace EvaluationTest
