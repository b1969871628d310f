#pragma once

// The abort signal: how the program ends after an internal error that it
// cannot go on from (an exception reported from another thread, a broken
// system INI file at start-up). By default raise() raises SIGABRT, which
// ends the process. The test environment installs a hook of its own, so
// that a test can observe the abort and carry on; raise() then returns, and
// so must every caller be ready for it to return.
//
// Any thread may call raise(); the hook is a plain function pointer.

class ZENTAbortHook {
public:
    using Hook = void (*)();

    // A null hook restores SIGABRT. Returns the previous hook.
    static Hook setHook(Hook hook);
    static Hook getHook();
    static void raise();
};
