#pragma once

// The class of the program's one application object: the product
// application on this platform. main() constructs it with the product
// registry (after the registry, before anything asks the class factory) and
// deletes it before the registry.

#include "ZENTVQApplication.h"

class ZENTVQApplicationMFC : public ZENTVQApplication {
public:
    explicit ZENTVQApplicationMFC(ZENTGlobalClassFactory* registry);
    ~ZENTVQApplicationMFC() override;
};
