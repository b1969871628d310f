/*
 * Defines the negotiator's constructor and destructor, both defaulted, outside the class.
 */
#include "ZENTVQStateNegotiator.h"

ZENTVQStateNegotiator::ZENTVQStateNegotiator() = default;

ZENTVQStateNegotiator::~ZENTVQStateNegotiator() = default;
