/*
 * Registers or withdraws a data source's roles one by one, so a source that has only some of them
 * is handled through its null pointers.
 */
#include "ZENTVQDataSourceRoles.h"

#include "ZENTVQStateNegotiator.h"

void setDataSourceRoles(ZENTVQStateNegotiator* negotiator, const ZENTVQDataSourceRoles& roles, bool connect)
{
    if (negotiator == nullptr) {
        return;
    }
    if (roles.participant != nullptr) {
        // The conditional only picks which call runs; its result is not used.
        connect ? negotiator->addParticipant(roles.participant) : negotiator->removeParticipant(roles.participant);
    }
    if (roles.recipient != nullptr) {
        connect ? negotiator->addRecipient(roles.recipient) : negotiator->removeRecipient(roles.recipient);
    }
    if (roles.proposer != nullptr) {
        connect ? negotiator->addProposer(roles.proposer) : negotiator->removeProposer(roles.proposer);
    }
}
