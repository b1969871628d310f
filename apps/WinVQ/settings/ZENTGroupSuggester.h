#pragma once

// A suggester offers settings to the negotiators connected to it
// (ZENTGroupNegotiator::addSuggester). A suggestion may be adjusted by the
// negotiators' arbitrators before it is accepted. The suggester owns the
// connections; the negotiators must outlive it or never see it fire again.

#include "Nods.h"
#include "ZENTGroupMediatorExceptions.h"

template <typename S> class ZENTGroupSuggester {
public:
    // Every connected negotiator negotiates the setting, newest connection
    // first, all of them; true only when all accepted. Each negotiator that
    // accepts writes what it accepted into result, so the one connected
    // first has the last word. Throws
    // ZENTExceptionGroupSuggesterMissingNegotiator when none is connected.
    bool suggest(const S& proposed, S& result)
    {
        if (m_negotiators.getIsEmpty()) {
            throw new ZENTExceptionGroupSuggesterMissingNegotiator;
        }
        return m_negotiators.fire(proposed, result);
    }

    Nodsb2<const S&, S&>& getNegotiatorSignal() { return m_negotiators; }

private:
    Nodsb2<const S&, S&> m_negotiators;
};
