#pragma once

// The product's class registry: its constructor registers, in the table's
// order, every requestable name with the concrete class it makes (the
// platform twin of a service, a back end, the board, or the class itself);
// the rows are addProductClassRows' (ZENTVQProgramClassRows). It sits with
// the application because the table names classes of every subsystem.
// main() constructs it (as the program's registry, ZENTVQGlobalClassFactory)
// before the application, whose constructor installs it
// (setGlobalClassFactory). Nothing is added afterwards.

#include "ZENTGlobalClassFactory.h"

class ZENTGlobalClassFactoryMFC : public ZENTGlobalClassFactory {
public:
    ZENTGlobalClassFactoryMFC();
};
