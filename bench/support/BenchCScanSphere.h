/*
 * Supplies the fixture for benchmarks that negotiate C-scan settings. The registry class is a
 * factory that maps the interfaces it lists to concrete classes, among them a dialog-entry table
 * that answers without loading anything. The sphere's init() builds a state and a negotiator and
 * joins them, so that a suggested setting can pass through the bounds check and arbitrator to the
 * state and the sphere. Its view getters answer from one image and fixed geometry, whichever view
 * is asked for.
 */
#pragma once

// A C-scan sphere over its own state and negotiator (bounds check,
// arbitrator, the state and the sphere as recipients), without views or
// dialogs: every view shows one image of 4096 x 4096 samples. With the
// class registry it needs, in which every dialog entry is open to
// everybody (the rights of a logged-on user are not what is measured).

#include "BenchSystemINI.h"

#include "ZENTBitmapFont.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMutexMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string>

class BenchOpenDialogEntries : public ZENTVQCustomerDialogEntries {
public:
    void setDialogName(const ZENTString&, bool) override { }
    void loadAccess() override { }
    // Only the text is filled in, with the key itself; the other fields keep the values a new
    // entry has.
    ZENTVQCustomerDialogEntry getEntry(const ZENTString& key) override
    {
        ZENTVQCustomerDialogEntry entry;
        entry.text = key;
        return entry;
    }
    ZENTString getText(const ZENTString& key) override { return key; }
    bool hasText(const ZENTString&) override { return true; }
    std::uint32_t getAccess(const ZENTString&) override { return 0; }
};

class BenchCScanSphereRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchCScanSphereRegistry()
    {
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        registerClass<ZENTINIFile, ZENTINIFile>();
        registerClass<ZENTSystemInfo, ZENTSystemInfoMFC>();
        registerClass<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
        registerClass<ZENTBitmapFont, ZENTBitmapFont>();
        registerClass<ZENTSize2, ZENTSize2>();
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
        // This row puts the open table in place of a real one wherever the entries are created
        // through the factory.
        registerClass<ZENTVQCustomerDialogEntries, BenchOpenDialogEntries>();
    }
};

class BenchCScanSphere : public ZENTVQCScanSphere {
public:
    static constexpr std::uint32_t side = 4096;

    BenchCScanSphere()
        : image(side, side, ZENTCScanParameter())
    {
    }
    // The qualified call runs the image-scan base's init() and bypasses the C-scan sphere's own,
    // whose work is replaced by the wiring below.
    void init() override
    {
        ZENTVQImageScanSphere::init();
        auto* state = new ZENTVQCScanState();
        // The instance index and master state are set before state->init(), so they are already in
        // place when it runs.
        state->setInstanceSphereIndex(getInstanceSphereIndex());
        state->setMasterState(getMasterState());
        setState(state);
        state->init();
        auto* negotiator = addOwnedObject(new ZENTVQStateNegotiator());
        negotiator->setSphereInstanceIndex(getInstanceSphereIndex());
        negotiator->checkReady();
        // The negotiator, the bounds participant and the arbitrator all take the same block
        // limits. Change them together, or some indices would be negotiated without a check or an
        // arbitrator.
        negotiator->setRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        setMediator(negotiator);
        negotiator->addSuggester(state);
        auto* bounds = addOwnedObject(new ZENTVQStateParticipantBoundsCheck());
        bounds->addIndexRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        negotiator->addParticipant(bounds);
        auto* arbitrator = addOwnedObject(new ZENTVQStateArbitratorBoundsCheck());
        arbitrator->addIndexRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        negotiator->addArbitrator(arbitrator);
        // The state takes the separate ante-recipient slot, while the sphere is added as an
        // ordinary recipient and also as a proposer.
        negotiator->setAnteRecipient(state);
        negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
        negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    }
    void buildDialogs() override { }
    ZENTImageScan& getViewImageScan(std::uint32_t) override { return image; }
    void getViewSizeInMetres(std::uint32_t, std::uint32_t, double& u, double& v) override
    {
        // Spread over 4096 samples, 0.4 gives about 0.0000977 per sample in both directions.
        u = 0.4;
        v = 0.4;
    }
    void getViewCentre(ZENTPoint2& out, std::uint32_t) override { out = ZENTPoint2(side / 2, side / 2); }
    void getViewOrigin(ZENTPoint2& out, std::uint32_t) override { out = ZENTPoint2(0, 0); }
    void getViewExtent(ZENTSize2& out, std::uint32_t) override { out = ZENTSize2(side, side); }
    void getViewImageSize(ZENTSize2& out, std::uint32_t) override { out = ZENTSize2(side, side); }

    // Holds 4096 x 4096 = 16,777,216 samples, built with the sphere and so present before init().
    // Views get a reference to it, so a change made through one shows in all.
    ZENTCScan image;
};

// Ends the benchmark with the exception's text.
[[noreturn]] inline void benchFail(const char* what, ZENTException* e)
{
    // The text is copied out before the exception is deleted. The caller gives up e, which must be
    // a non-null heap object; abort() then ends the process without running destructors.
    std::string text;
    ZENTString(e->getText()).toStdString(text);
    std::fprintf(stderr, "%s: %s\n", what, text.c_str());
    delete e;
    std::abort();
}
