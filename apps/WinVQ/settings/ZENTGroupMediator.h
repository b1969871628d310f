#pragma once

// The base of every mediator: it serves one contiguous range [first, last]
// of setting indices and puts each setting of the range to the vote of the
// participants of its index. A setting accepted by all of them is announced
// at once to the group recipients. The derived mediators add mirroring
// (ZENTMirroringGroupMediator), the pending stack with commit and discard
// (ZENTPostMediateNotifyMirroringGroupMediator), the ante recipient
// (ZENTAntePostMediateNotifyMirroringGroupMediator) and negotiation
// (ZENTGroupNegotiator).
//
// Life: construct (range [0, 0]); setRange once, before anything is
// connected (it replaces the per-index signals, and their slots with them);
// connect the roles; mediate; destroy. The mediator owns its signals and
// their slots, never the objects they call. The slot it places in a
// proposer's signal belongs to the proposer (removeProposer takes it out).
//
// Setting type S: copyable, with getSettingIndex and setSettingIndex. The
// index i of the range lives at position i - first of every per-index list.
//
// Threads: the user-interface thread only.

#include "Nods.h"
#include "ZENTGroupMediatorExceptions.h"
#include "ZENTGroupParticipant.h"
#include "ZENTGroupProposer.h"
#include "ZENTGroupRecipient.h"
#include "ZENTSequence.h"
#include "ZENTVQSettingIndex.h"

#include <cstdint>
#include <memory>

// One signal per index of a range. Signals are never copied (a copy would
// share their slots), so the array is replaced as a whole, never resized.
template <typename Signal> class ZENTSignalSequence {
public:
    ZENTSignalSequence() { reset(1); }

    // n new empty signals; the old ones go with their slots.
    void reset(std::uint32_t n)
    {
        m_signals.reset(new Signal[n]);
        m_count = n;
    }
    std::uint32_t getSize() const { return m_count; }
    Signal& operator[](std::uint32_t position)
    {
        if (position >= m_count) {
            zentThrowSequenceInvalidIndex();
        }
        return m_signals[position];
    }

private:
    std::unique_ptr<Signal[]> m_signals;
    std::uint32_t m_count = 0;
};

template <typename S> class ZENTGroupMediator {
public:
    ZENTGroupMediator() = default;
    ZENTGroupMediator(const ZENTGroupMediator&) = delete;
    ZENTGroupMediator& operator=(const ZENTGroupMediator&) = delete;

    // The group mediation: an index outside the range throws
    // ZENTExceptionGroupMediatorInvalidValue before any participant runs;
    // otherwise every participant of the index votes, newest first, also
    // after a veto; when all accepted (or there are none), the group
    // recipients are told. Returns whether all accepted.
    virtual bool mediate(const S& setting)
    {
        const ZENTVQSettingIndex index = setting.getSettingIndex();
        if (!getIsInRange(index)) {
            throw new ZENTExceptionGroupMediatorInvalidValue;
        }
        const bool accepted = m_participants[positionOf(index)].fire(setting);
        if (accepted) {
            m_groupRecipients.fire(setting);
        }
        return accepted;
    }

    virtual ~ZENTGroupMediator() = default;

    // Checks that the mediator may be connected; nothing to check here.
    virtual void checkReady() { }

    // Stores the range and makes one empty participant signal per index. A
    // range that ends before it starts throws
    // ZENTExceptionGroupMediatorInvalidValue and changes nothing.
    virtual void setRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last)
    {
        if (last < first) {
            throw new ZENTExceptionGroupMediatorInvalidValue;
        }
        m_participants.reset(std::uint32_t(std::int64_t(last) - first + 1));
        m_first = first;
        m_last = last;
    }

    // Connects the participant to each index of its list that lies in the
    // range; other indices are skipped.
    void addParticipant(ZENTGroupParticipant<S>* participant)
    {
        ZENTSequence<ZENTVQSettingIndex>& indices = participant->getIndices();
        for (std::uint32_t k = 0; k < indices.getSize(); ++k) {
            if (getIsInRange(indices[k])) {
                m_participants[positionOf(indices[k])].connect(new NodWinkFunctionb<ZENTGroupParticipant<S>, const S&>(
                    participant, &ZENTGroupParticipant<S>::participate));
            }
        }
    }

    // For each index of the participant's list in the range, removes the
    // first slot bound to it.
    void removeParticipant(ZENTGroupParticipant<S>* participant)
    {
        ZENTSequence<ZENTVQSettingIndex>& indices = participant->getIndices();
        for (std::uint32_t k = 0; k < indices.getSize(); ++k) {
            if (getIsInRange(indices[k])) {
                m_participants[positionOf(indices[k])].disconnect(participant);
            }
        }
    }

    // The proposer's signal calls this mediator's mediate (the most derived).
    void addProposer(ZENTGroupProposer<S>* proposer)
    {
        proposer->getMediatorSignal().connect(
            new NodWinkFunctionb<ZENTGroupMediator<S>, const S&>(this, &ZENTGroupMediator<S>::mediate));
    }
    void removeProposer(ZENTGroupProposer<S>* proposer) { proposer->getMediatorSignal().disconnect(this); }

    void addGroupRecipient(ZENTGroupRecipient<S>* recipient)
    {
        m_groupRecipients.connect(
            new NodWinkFunction<ZENTGroupRecipient<S>, const S&>(recipient, &ZENTGroupRecipient<S>::accept));
    }

    ZENTVQSettingIndex getFirst() const { return m_first; }
    ZENTVQSettingIndex getLast() const { return m_last; }
    bool getIsInRange(ZENTVQSettingIndex index) const { return index >= m_first && index <= m_last; }

protected:
    // The position of an index of the range in the per-index lists.
    std::uint32_t positionOf(ZENTVQSettingIndex index) const { return std::uint32_t(std::int64_t(index) - m_first); }
    std::uint32_t getRangeSize() const { return m_participants.getSize(); }

private:
    ZENTSignalSequence<Nodsb<const S&>> m_participants;
    Nods<const S&> m_groupRecipients;
    ZENTVQSettingIndex m_first = 0;
    ZENTVQSettingIndex m_last = 0;
};
