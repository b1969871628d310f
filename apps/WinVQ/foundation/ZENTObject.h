#pragma once

// Root of the program's classes and of every abstract platform interface
// (files, message boxes, mutexes, timers ...) that the class factory makes.
// It holds nothing but its virtual table, so that owners can delete any
// factory-made object through a ZENTObject pointer.

class ZENTObject {
public:
    ZENTObject() = default;
    virtual ~ZENTObject() = default;

    // The program never overrides this: every object answers with the
    // root's name.
    virtual const char* getClassName() const;
};
