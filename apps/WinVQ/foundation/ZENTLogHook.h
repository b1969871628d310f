#pragma once

// Where the foundation's own diagnostics go before the system log and the
// debugger output exist, and how those take them over later.
//
// - Exception entries: every exception constructed with a text hands its
//   entry (the text and a line feed) to writeExceptionEntry. The system log
//   installs its level-4 writer with setExceptionEntryHook; until then, and
//   whenever the hook cannot be used safely, the entry goes to standard
//   error.
// - Debugger output: wide text for the debugger (the creation counter's
//   report). The debugger stand-in installs itself with setDebugOutputHook;
//   until then the text goes to standard error.
//
// Re-entrancy: an entry made on a thread that is already inside the
// exception hook, or while that thread constructs the system log (marked by
// a ConstructionScope), goes to standard error and never calls the hook, so
// an exception raised while the log is being built cannot recurse into
// building the log again.
//
// Hooks are plain function pointers; any thread may call every function.
// A hook must not throw; one that does loses its entry to standard error.

class ZENTLogHook {
public:
    using Hook = void (*)(const char16_t* entry);

    // A null hook restores the standard-error writer.
    static void setExceptionEntryHook(Hook hook);
    static Hook getExceptionEntryHook();
    static void writeExceptionEntry(const char16_t* entry) noexcept;

    static void setDebugOutputHook(Hook hook);
    static Hook getDebugOutputHook();
    static void writeDebugOutput(const char16_t* text) noexcept;

    // Writes wide text to standard error as UTF-8, unchanged.
    static void writeToStandardError(const char16_t* text) noexcept;

    // Marks, for its lifetime, that the calling thread is constructing the
    // system log. Nests.
    class ConstructionScope {
    public:
        ConstructionScope();
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        bool m_previous;
    };

    // Whether the calling thread is inside a ConstructionScope.
    static bool getIsLogUnderConstruction();

    // When made with quiet true, drops the calling thread's exception
    // entries for its lifetime: for an exception whose cause has been
    // reported already (a caller that retries the same thing). Nests.
    class QuietScope {
    public:
        explicit QuietScope(bool quiet);
        ~QuietScope();
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;

    private:
        bool m_previous;
    };
};
