#pragma once

// A mirroring mediator that keeps accepted settings pending until the
// outermost mediation ends, then commits them all or discards them all.
//
// A mediation is outermost when no other runs (the in-mediation flag is
// clear); every mediation started while it runs (by participants, mirrors
// or arbitration) is nested and only adds to the pending stack. The flag
// and the stack of (setting, mediator that accepted it) entries are shared
// by every mediator of S. When the outermost mediation was accepted, every
// entry is committed, newest first, each through the mediator that
// accepted it: its ante recipient stores the setting (anteNotify), then its
// post-mediate recipients are told, newest connection first. When it was
// refused, its entries are dropped and nobody is told.
//
// The flag is cleared before the commit runs, so a recipient that proposes
// or suggests a setting while it is told starts an outermost mediation of
// its own on the same stack. When that one is accepted, its commit also
// commits the entries still pending from the running commit; when it is
// refused, only the entries recorded during it are dropped, and the running
// commit goes on announcing its own.
//
// An exception that leaves a participant, arbitrator or recipient passes to
// the caller of the outermost mediation after that mediation has dropped
// the entries still pending from it (discardAll) and cleared the flag, so
// the next mediation is outermost again.
//
// Threads: the user-interface thread only; the class-wide data is not
// locked.

#include "ZENTMirroringGroupMediator.h"

template <typename S> class ZENTPostMediateNotifyMirroringGroupMediator : public ZENTMirroringGroupMediator<S> {
public:
    ZENTPostMediateNotifyMirroringGroupMediator() = default;

    // The group mediation (with mirroring); an accepted setting is recorded;
    // the outermost mediation then commits or discards.
    bool mediate(const S& setting) override
    {
        Pending& pending = getPending();
        if (pending.inMediation) {
            const bool accepted = ZENTGroupMediator<S>::mediate(setting);
            if (accepted) {
                recordAccepted(setting);
            }
            return accepted;
        }
        OutermostScope scope(*this, pending);
        const bool accepted = ZENTGroupMediator<S>::mediate(setting);
        if (accepted) {
            recordAccepted(setting);
        }
        pending.inMediation = false;
        if (accepted) {
            commitAll();
        } else {
            discardAll();
        }
        scope.finish();
        return accepted;
    }

    // Pushes (setting, this mediator) onto the pending stack, doubling it
    // when full.
    virtual void recordAccepted(const S& setting)
    {
        Pending& pending = getPending();
        if (pending.count == pending.settings.getSize()) {
            pending.settings.setSize(ZENTSequence<S>::doubleSize);
            pending.mediators.setSize(ZENTSequence<S>::doubleSize);
        }
        pending.settings[pending.count] = setting;
        pending.mediators[pending.count] = this;
        ++pending.count;
    }

    // Commits entries, newest first, until none is pending.
    virtual void commitAll()
    {
        while (getPending().count > 0) {
            commitNext();
        }
    }

    // Tells the ante recipient of a committed setting; nobody here.
    virtual void anteNotify(S setting) { }

    // Pops the newest entry and announces it through the mediator that
    // accepted it: its anteNotify, then its post-mediate recipients.
    virtual void commitNext()
    {
        Pending& pending = getPending();
        if (pending.count == 0) {
            return;
        }
        --pending.count;
        const S setting = pending.settings[pending.count];
        ZENTPostMediateNotifyMirroringGroupMediator* mediator = pending.mediators[pending.count];
        mediator->anteNotify(setting);
        mediator->m_recipients.fire(setting);
    }

    // Drops the entries recorded since the running outermost mediation
    // began; nobody is told.
    virtual void discardAll()
    {
        Pending& pending = getPending();
        if (pending.count > pending.floor) {
            pending.count = pending.floor;
        }
    }

    void addRecipient(ZENTPostMediateGroupRecipient<S>* recipient)
    {
        m_recipients.connect(new NodWinkFunction<ZENTPostMediateGroupRecipient<S>, const S&>(
            recipient, &ZENTPostMediateGroupRecipient<S>::accept));
    }

    // First asks each partner to remove this mediator's mirroring
    // participant, then removes the first slot bound to the recipient.
    void removeRecipient(ZENTPostMediateGroupRecipient<S>* recipient)
    {
        this->removeFromPartnersParticipants();
        m_recipients.disconnect(recipient);
    }

    // The class-wide state, for callers that need to know whether a
    // mediation is running and for checks.
    static bool getIsMediating() { return getPending().inMediation; }
    static std::uint32_t getPendingCount() { return getPending().count; }

private:
    struct Pending {
        ZENTSequence<S> settings { std::uint32_t(64) };
        ZENTPtrSequence<ZENTPostMediateNotifyMirroringGroupMediator> mediators { std::uint32_t(64) };
        std::uint32_t count = 0;
        // Entries below it belong to a commit that an outermost mediation
        // interrupted; its discard keeps them.
        std::uint32_t floor = 0;
        bool inMediation = false;
    };

    static Pending& getPending()
    {
        static Pending pending;
        return pending;
    }

    // The outermost mediation's frame: sets the flag and the discard floor,
    // and on every way out clears the flag and puts the previous floor back;
    // when an exception leaves, it first drops what the mediation left
    // pending.
    class OutermostScope {
    public:
        OutermostScope(ZENTPostMediateNotifyMirroringGroupMediator& mediator, Pending& pending)
            : m_mediator(mediator)
            , m_pending(pending)
            , m_previousFloor(pending.floor)
        {
            pending.inMediation = true;
            pending.floor = pending.count;
        }
        ~OutermostScope()
        {
            m_pending.inMediation = false;
            if (!m_finished) {
                try {
                    m_mediator.discardAll();
                } catch (ZENTException* e) {
                    delete e;
                } catch (...) {
                }
            }
            m_pending.floor = m_previousFloor;
        }
        OutermostScope(const OutermostScope&) = delete;
        OutermostScope& operator=(const OutermostScope&) = delete;

        void finish() { m_finished = true; }

    private:
        ZENTPostMediateNotifyMirroringGroupMediator& m_mediator;
        Pending& m_pending;
        std::uint32_t m_previousFloor;
        bool m_finished = false;
    };

    Nods<const S&> m_recipients;
};
