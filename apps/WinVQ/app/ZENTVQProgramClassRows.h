#pragma once

// The rows of the class registry.
//
// addProductClassRows: the product table, one row per requestable name in
// the table's order (positions in the comments), from the user interface's
// dial (1) to the 3-D rotation indicator's factory (172). A row names the
// class its request makes: the platform twin (ZENTTimer makes a
// ZENTTimerMFC counting in milliseconds), a rendering back end, the board,
// or the class of the name. Every one of the 172 positions is registered,
// in order.
//
// addProgramOwnRows: what the program asks for beyond the table, the
// implementations it chooses for interfaces of its own (the arm's services
// for the position maps, the export file chooser, the logon field, the
// main window's and the plain window's message handlers).
//
// addProgramClassRows: both, for tests that build registries of their own
// (their own rows first, so that theirs win).
//
// Each is called once per registry, before the registry is installed.

class ZENTGlobalClassFactory;

void addProductClassRows(ZENTGlobalClassFactory& registry);
void addProgramOwnRows(ZENTGlobalClassFactory& registry);
void addProgramClassRows(ZENTGlobalClassFactory& registry);

// The program's registry: the product table, then the program's own rows.
#include "ZENTGlobalClassFactoryMFC.h"

class ZENTVQGlobalClassFactory : public ZENTGlobalClassFactoryMFC {
public:
    ZENTVQGlobalClassFactory();
};
