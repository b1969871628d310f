#pragma once

// The roles a data source may take in a sphere's mediation: a participant
// (it checks proposals), a recipient (it hears what is committed) and, for
// the shared block, a proposer (it proposes settings of its own). A source
// takes each role it implements; the sphere adds them to its negotiator when
// the source comes and takes them out when it goes. User-interface thread.

#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

class ZENTVQStateNegotiator;

struct ZENTVQDataSourceRoles {
    ZENTVQStateParticipant* participant = nullptr;
    ZENTVQStateRecipient* recipient = nullptr;
    ZENTVQStateProposer* proposer = nullptr;

    // The roles source implements (none for null); the proposer only when
    // asked for.
    template <class Source> static ZENTVQDataSourceRoles of(Source* source, bool withProposer = false)
    {
        ZENTVQDataSourceRoles roles;
        roles.participant = dynamic_cast<ZENTVQStateParticipant*>(source);
        roles.recipient = dynamic_cast<ZENTVQStateRecipient*>(source);
        roles.proposer = withProposer ? dynamic_cast<ZENTVQStateProposer*>(source) : nullptr;
        return roles;
    }
};

// Adds (connect) or removes every role to or from negotiator; nothing
// without a negotiator.
void setDataSourceRoles(ZENTVQStateNegotiator* negotiator, const ZENTVQDataSourceRoles& roles, bool connect);
