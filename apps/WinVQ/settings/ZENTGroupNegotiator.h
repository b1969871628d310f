#pragma once

// A mediator that negotiates suggestions: it mediates a copy of the
// suggested setting and, while that is refused, asks the arbitrators of
// the suggestion's index to adjust the copy, one per turn, mediating again
// after an arbitrator answers true. One negotiation takes at most as many
// turns as arbitrators were added. Each index's arbitrators take turns
// across negotiations: the arbitration signal's cursor keeps its place.
//
// M is the mediator class it extends (for a sphere, ZENTVQStateMediator);
// mediate is always the most derived one. Suggesters and arbitrators are
// not owned; the slot placed in a suggester's signal belongs to the
// suggester. Threads: the user-interface thread only.

#include "ZENTGroupArbitrator.h"
#include "ZENTGroupMediator.h"
#include "ZENTGroupSuggester.h"

#include <type_traits>

template <typename S, typename M> class ZENTGroupNegotiator : public M {
    static_assert(std::is_base_of_v<ZENTGroupMediator<S>, M>, "a negotiator extends a group mediator of S");

public:
    ZENTGroupNegotiator() = default;

    // The mediator's range, then one empty arbitration signal per index.
    void setRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last) override
    {
        M::setRange(first, last);
        m_arbitration.reset(this->getRangeSize());
    }

    // The suggester's signal calls this negotiator's negotiate.
    void addSuggester(ZENTGroupSuggester<S>* suggester)
    {
        suggester->getNegotiatorSignal().connect(
            new NodWinkFunctionb2<ZENTGroupNegotiator, const S&, S&>(this, &ZENTGroupNegotiator::negotiate));
    }

    // Connects the arbitrator to each index of its list in the range, then
    // counts it (also when no index was in the range).
    void addArbitrator(ZENTGroupArbitrator<S>* arbitrator)
    {
        ZENTSequence<ZENTVQSettingIndex>& indices = arbitrator->getIndices();
        for (std::uint32_t k = 0; k < indices.getSize(); ++k) {
            if (this->getIsInRange(indices[k])) {
                m_arbitration[this->positionOf(indices[k])].connect(
                    new NodWinkFunctionb2<ZENTGroupArbitrator<S>, const S&, S&>(
                        arbitrator, &ZENTGroupArbitrator<S>::arbitrate));
            }
        }
        ++m_arbitratorCount;
    }

    // Returns whether the last mediation of the (possibly adjusted) copy was
    // accepted; result receives the accepted copy and is untouched on
    // refusal.
    bool negotiate(const S& suggested, S& result)
    {
        S candidate = suggested;
        std::uint32_t tries = 0;
        bool accepted = false;
        for (;;) {
            accepted = this->mediate(candidate);
            if (accepted) {
                break;
            }
            bool again = false;
            while (!again && tries < m_arbitratorCount) {
                again = m_arbitration[this->positionOf(suggested.getSettingIndex())].fireNext(suggested, candidate);
                ++tries;
            }
            if (!again) {
                break;
            }
        }
        if (accepted) {
            result = candidate;
        }
        return accepted;
    }

    std::uint32_t getArbitratorCount() const { return m_arbitratorCount; }

private:
    std::uint32_t m_arbitratorCount = 0;
    ZENTSignalSequence<Nodsb2<const S&, S&>> m_arbitration;
};
