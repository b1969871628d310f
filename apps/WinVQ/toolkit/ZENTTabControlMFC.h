#pragma once

// The platform layer's tab control: it has no behaviour, and nothing in
// the program makes one.

class ZENTTabControlMFC {
public:
    virtual ~ZENTTabControlMFC() = default;
};
