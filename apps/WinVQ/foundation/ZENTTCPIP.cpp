/*
 * Gives the two abstract networking interfaces their defaulted virtual destructors, defined out of
 * line.
 */
#include "ZENTTCPIP.h"

ZENTTCPIPEventHandler::~ZENTTCPIPEventHandler() = default;

ZENTTCPIP::~ZENTTCPIP() = default;
