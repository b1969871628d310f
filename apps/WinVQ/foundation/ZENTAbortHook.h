#pragma once

// The abort signal: how the program ends after an internal error that it
// cannot go on from (an exception reported from another thread). By default
// raise() raises SIGABRT, which ends the process. A start-up that cannot go
// on (a broken system INI or logon file) ends through endProcess instead,
// with an exit status and no core dump. The test environment installs a
// hook of its own, so that a test can observe either and carry on; both
// then return, and so must every caller be ready for them to return.
//
// Any thread may call raise(); the hook is a plain function pointer.

class ZENTAbortHook {
public:
    using Hook = void (*)();

    // The exit status of a start-up that cannot go on (a system INI file or
    // logon file that cannot be read), after its box has said why.
    static constexpr int startUpFailureStatus = 3;

    // A null hook restores SIGABRT. Returns the previous hook.
    static Hook setHook(Hook hook);
    static Hook getHook();
    static void raise();
    // Ends the process at once with status, without the abort signal (no
    // core dump, no crash report): for errors the operator has been told of.
    // With a hook installed the hook is called instead and this returns.
    static void endProcess(int status);
};
