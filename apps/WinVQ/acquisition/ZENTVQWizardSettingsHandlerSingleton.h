#pragma once

// The holder of the program's one wizard settings handler. A holder is
// made around a call:
//
//   ZENTVQWizardSettingsHandlerSingleton holder;
//   path = holder.getInstance()->getFullIniFilePath(name);
//
// The handler is made on first use with the context that the wizard sphere
// stored when it initialised (an empty context before that), and lives
// until destroyInstance (program end, or a test that wants a fresh one).
// Any thread may hold a holder; making the handler is guarded.

#include "ZENTVQWizardSettingsHandler.h"

class ZENTVQWizardSettingsHandlerSingleton {
public:
    // Makes the handler when there is none; what its constructor throws
    // passes on and leaves none.
    ZENTVQWizardSettingsHandlerSingleton();
    ~ZENTVQWizardSettingsHandlerSingleton() = default;

    ZENTVQWizardSettingsHandlerSingleton(const ZENTVQWizardSettingsHandlerSingleton&) = delete;
    ZENTVQWizardSettingsHandlerSingleton& operator=(const ZENTVQWizardSettingsHandlerSingleton&) = delete;

    ZENTVQWizardSettingsHandler* getInstance() const { return m_handler; }

    // The context for the handler yet to be made (the wizard sphere's
    // initialisation); a handler already made keeps its own.
    static void setContext(const ZENTVQWizardSettingsHandler::Context& context);
    // Deletes the handler; the next holder makes a new one.
    static void destroyInstance();

private:
    ZENTVQWizardSettingsHandler* m_handler;
};
