#pragma once

// A proposer puts settings to the mediators connected to it
// (ZENTGroupMediator::addProposer) unchanged: no arbitrator takes part and
// a refusal is final. The proposer owns the connections; the mediators must
// outlive it or disconnect first (removeProposer).

#include "Nods.h"

template <typename S> class ZENTGroupProposer {
public:
    // Every connected mediator mediates the setting, newest connection
    // first, all of them; true only when all accepted (true when none is
    // connected).
    bool propose(const S& setting) { return m_mediators.fire(setting); }

    Nodsb<const S&>& getMediatorSignal() { return m_mediators; }

private:
    Nodsb<const S&> m_mediators;
};
