#pragma once

// The class registry rows of the classes above the platform services that
// the program makes by name: the rendering back end, the toolkit's windows
// and controls, the board enumerator, the spheres and the dialogs. The
// product table in platform/ cannot name them (it sees no higher header),
// so the program adds these rows to it at start-up (ZENTVQGlobalClassFactory)
// and tests add them to registries of their own.
//
// Called once per registry, before the registry is installed.

class ZENTGlobalClassFactory;

void addProgramClassRows(ZENTGlobalClassFactory& registry);

// The program's registry: the product table, then the rows above.
#include "ZENTGlobalClassFactoryMFC.h"

class ZENTVQGlobalClassFactory : public ZENTGlobalClassFactoryMFC {
public:
    ZENTVQGlobalClassFactory();
};
