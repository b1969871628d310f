#pragma once

// The product's class registry: its constructor registers, in the table's
// order, every requestable name with the concrete class it makes (the
// platform twin of a service, a back end, or the class itself). main()
// constructs it before the application, whose constructor installs it
// (setGlobalClassFactory). Nothing is added afterwards.

#include "ZENTGlobalClassFactory.h"

class ZENTGlobalClassFactoryMFC : public ZENTGlobalClassFactory {
public:
    ZENTGlobalClassFactoryMFC();
};
