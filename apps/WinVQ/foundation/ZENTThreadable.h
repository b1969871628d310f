#pragma once

// The work of a thread of its own: an object implements run, the whole body
// of the thread, and hands itself to a ZENTThreadFactory (the only way
// portable code starts a thread). The object must outlive its thread. run
// catches its own exceptions: one that cannot be handled is handed to the
// user-interface thread (ZENTException::postToApplication).
//
// Stopping is cooperative: a thread is never killed from outside. A
// threadable whose thread may be stopped polls getIsStopRequested in its
// loop and returns from run soon after it answers true.

#include <stop_token>

class ZENTThreadable {
public:
    virtual ~ZENTThreadable() = default;

    virtual void run() = 0;

    // True once the factory that started the calling thread on this object
    // has been asked to stop it. False on any other thread, and when run is
    // called directly rather than by a factory.
    bool getIsStopRequested() const;

    // For thread factories: calls object->run() on the calling thread, with
    // token as the answer of getIsStopRequested for the duration.
    static void runWithStopToken(ZENTThreadable* object, std::stop_token token);
};
