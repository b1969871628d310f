#pragma once

// A mediator that mirrors settings into partner mediators holding the same
// quantity under another index. A mirror pair (partner, partner index) of
// an index i makes every setting of i also mediated, re-indexed, through
// the partner; a refusal there vetoes the setting here. Pairs always hold
// both ways: addMirror and removeMirror pass the reverse pair on to the
// partner.
//
// The mediator is its own mirroring participant: the first pair connects
// it to every index of its range, the removal of the last pair disconnects
// it. While it passes a setting of index i on, getMirroringIndex is i, and
// a partner does not mirror that setting back to where it came from.
//
// Partners are not owned. A dying mediator makes its partners forget it.
// Threads: the user-interface thread only.

#include "ZENTGroupMediator.h"
#include "ZENTPtrSequence.h"

#include <vector>

template <typename S> class ZENTMirroringGroupMediator : public ZENTGroupMediator<S>, public ZENTGroupParticipant<S> {
public:
    ZENTMirroringGroupMediator() = default;

    ~ZENTMirroringGroupMediator() override
    {
        // Taken out first: a mediator mirrored to itself is its own partner.
        std::vector<std::vector<Pair>> pairs;
        pairs.swap(m_pairs);
        m_pairTotal = 0;
        for (const std::vector<Pair>& indexPairs : pairs) {
            for (const Pair& pair : indexPairs) {
                pair.partner->removePartner(this);
            }
        }
    }

    // The group range, then one index per position (first..last) and no
    // pairs.
    void setRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last) override
    {
        ZENTGroupMediator<S>::setRange(first, last);
        const std::uint32_t n = this->getRangeSize();
        m_ownIndices.reallocDiscard(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            m_ownIndices[i] = ZENTVQSettingIndex(first + std::int64_t(i));
        }
        m_pairs.assign(n, {});
        m_pairTotal = 0;
        m_participantConnected = false;
    }

    // The mirroring participant: passes a copy of the setting, re-indexed,
    // to each partner of its index in pair order and stops at the first
    // refusal, which it returns; true when the index has no pair. A partner
    // that is mirroring exactly that partner index right now is skipped.
    bool participate(const S& setting) override
    {
        const ZENTVQSettingIndex index = setting.getSettingIndex();
        if (!this->getIsInRange(index) || m_pairs[this->positionOf(index)].empty()) {
            return true;
        }
        MirroringScope scope(m_mirroringIndex, index);
        S copy = setting;
        bool result = true;
        // By position, and a copy of each pair: a partner may change the
        // pairs while it mediates.
        for (std::size_t j = 0; result && j < m_pairs[this->positionOf(index)].size(); ++j) {
            const Pair pair = m_pairs[this->positionOf(index)][j];
            copy.setSettingIndex(pair.index);
            if (pair.index != pair.partner->getMirroringIndex()) {
                result = pair.partner->mediate(copy);
            }
        }
        return result;
    }

    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_ownIndices; }

    // Registers count pairs (partners[k], partnerIndices[k]) for index, then
    // the reverse pair (index at this mediator) at each partner. The same
    // pair registered twice is stored twice. Throws
    // ZENTExceptionGroupMediatorInvalidValue when index, a partner index (in
    // its partner's range) or a partner is not valid, and
    // ZENTExceptionSequenceInvalidIndex when count exceeds the sequences;
    // nothing is registered then. Does nothing while this mediator is
    // passing a registration on (it is the reverse of its own call).
    void addMirror(ZENTVQSettingIndex index, std::uint32_t count,
        const ZENTPtrSequence<ZENTMirroringGroupMediator<S>>& partners,
        const ZENTSequence<ZENTVQSettingIndex>& partnerIndices)
    {
        checkIndex(index);
        if (m_busy) {
            return;
        }
        if (count > partners.getSize() || count > partnerIndices.getSize()) {
            zentThrowSequenceInvalidIndex();
        }
        for (std::uint32_t k = 0; k < count; ++k) {
            ZENTMirroringGroupMediator* partner = partners.getAt(k);
            if (partner == nullptr || !partner->getIsInRange(partnerIndices.getAt(k))) {
                throw new ZENTExceptionGroupMediatorInvalidValue;
            }
        }
        std::vector<Pair>& pairs = m_pairs[this->positionOf(index)];
        for (std::uint32_t k = 0; k < count; ++k) {
            pairs.push_back(Pair { partners.getAt(k), partnerIndices.getAt(k) });
            ++m_pairTotal;
        }
        updateParticipantConnection();
        passOn(index, count, partners, partnerIndices, &ZENTMirroringGroupMediator::addMirror);
    }

    // Removes count pairs of index, each the first pair equal to
    // (partners[k], partnerIndices[k]); the index's last pair moves into its
    // place. A pair that is not registered throws
    // ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair: the pairs
    // removed before it stay removed and nothing is passed on. Then the
    // partners remove the reverse pairs.
    void removeMirror(ZENTVQSettingIndex index, std::uint32_t count,
        const ZENTPtrSequence<ZENTMirroringGroupMediator<S>>& partners,
        const ZENTSequence<ZENTVQSettingIndex>& partnerIndices)
    {
        checkIndex(index);
        if (m_busy) {
            return;
        }
        std::vector<Pair>& pairs = m_pairs[this->positionOf(index)];
        for (std::uint32_t k = 0; k < count; ++k) {
            const Pair wanted { partners.getAt(k), partnerIndices.getAt(k) };
            std::size_t j = 0;
            while (j < pairs.size() && !(pairs[j].partner == wanted.partner && pairs[j].index == wanted.index)) {
                ++j;
            }
            if (j == pairs.size()) {
                updateParticipantConnection();
                throw new ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair;
            }
            pairs[j] = pairs.back();
            pairs.pop_back();
            --m_pairTotal;
        }
        updateParticipantConnection();
        passOn(index, count, partners, partnerIndices, &ZENTMirroringGroupMediator::removeMirror);
    }

    // The index whose setting this mediator is passing to its partners right
    // now; -1 when none.
    ZENTVQSettingIndex getMirroringIndex() const { return m_mirroringIndex; }

    // Pairs of one index of the range, and of all indices.
    std::uint32_t getPairCount(ZENTVQSettingIndex index)
    {
        checkIndex(index);
        return std::uint32_t(m_pairs[this->positionOf(index)].size());
    }
    std::uint32_t getPairTotal() const { return m_pairTotal; }

protected:
    // Asks every partner, once per pair, to remove this mediator's mirroring
    // participant from its own participant signals.
    void removeFromPartnersParticipants()
    {
        // Most mediators mirror nothing; their range can still span
        // thousands of indices, and every recipient leaving walks it.
        if (m_pairTotal == 0) {
            return;
        }
        ZENTGroupParticipant<S>* self = this;
        for (const std::vector<Pair>& pairs : m_pairs) {
            for (const Pair& pair : pairs) {
                pair.partner->removeParticipant(self);
            }
        }
    }

private:
    struct Pair {
        ZENTMirroringGroupMediator* partner;
        ZENTVQSettingIndex index;
    };

    // Sets a mediator's mirroring index for a scope and puts the previous
    // one back on every way out.
    class MirroringScope {
    public:
        MirroringScope(ZENTVQSettingIndex& field, ZENTVQSettingIndex index)
            : m_field(field)
            , m_previous(field)
        {
            field = index;
        }
        ~MirroringScope() { m_field = m_previous; }
        MirroringScope(const MirroringScope&) = delete;
        MirroringScope& operator=(const MirroringScope&) = delete;

    private:
        ZENTVQSettingIndex& m_field;
        ZENTVQSettingIndex m_previous;
    };

    using Registration = void (ZENTMirroringGroupMediator::*)(ZENTVQSettingIndex, std::uint32_t,
        const ZENTPtrSequence<ZENTMirroringGroupMediator<S>>&, const ZENTSequence<ZENTVQSettingIndex>&);

    void checkIndex(ZENTVQSettingIndex index) const
    {
        if (!this->getIsInRange(index)) {
            throw new ZENTExceptionGroupMediatorInvalidValue;
        }
    }

    // Calls the registration on each partner with the reverse pair, marked
    // busy so that the partner's own reverse call comes back to nothing.
    void passOn(ZENTVQSettingIndex index, std::uint32_t count,
        const ZENTPtrSequence<ZENTMirroringGroupMediator<S>>& partners,
        const ZENTSequence<ZENTVQSettingIndex>& partnerIndices, Registration registration)
    {
        ZENTPtrSequence<ZENTMirroringGroupMediator<S>> self(1);
        self[0] = this;
        ZENTSequence<ZENTVQSettingIndex> selfIndex(index, 1);
        m_busy = true;
        struct BusyReset {
            bool& busy;
            ~BusyReset() { busy = false; }
        } reset { m_busy };
        for (std::uint32_t k = 0; k < count; ++k) {
            (partners.getAt(k)->*registration)(partnerIndices.getAt(k), 1, self, selfIndex);
        }
    }

    // Forgets every pair whose partner is the dying mediator.
    void removePartner(ZENTMirroringGroupMediator* dying)
    {
        for (std::vector<Pair>& pairs : m_pairs) {
            std::size_t j = 0;
            while (j < pairs.size()) {
                if (pairs[j].partner == dying) {
                    pairs[j] = pairs.back();
                    pairs.pop_back();
                    --m_pairTotal;
                } else {
                    ++j;
                }
            }
        }
        updateParticipantConnection();
    }

    // The mirroring participant is connected exactly while pairs exist, so
    // it is never connected twice.
    void updateParticipantConnection()
    {
        ZENTGroupParticipant<S>* self = this;
        if (m_pairTotal > 0 && !m_participantConnected) {
            this->addParticipant(self);
            m_participantConnected = true;
        } else if (m_pairTotal == 0 && m_participantConnected) {
            this->removeParticipant(self);
            m_participantConnected = false;
        }
    }

    std::vector<std::vector<Pair>> m_pairs;
    ZENTSequence<ZENTVQSettingIndex> m_ownIndices;
    bool m_busy = false;
    bool m_participantConnected = false;
    std::uint32_t m_pairTotal = 0;
    ZENTVQSettingIndex m_mirroringIndex = -1;
};
