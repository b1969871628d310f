#pragma once

// Reports a caught exception to the user once. Constructed on the stack in
// a handler with the exception it reports (not owned, never deleted): when
// the exception has not been reported before, a message box (style 1) says
// that an internal error occurred and names the exception's text; either
// way the exception's report count goes up by one. So an exception reported,
// thrown on and reported again by an outer handler shows one box and ends
// with a report count of 2. A null pointer shows the unknown-error text
// every time.
//
// Shown on the calling (user-interface) thread; message-box and
// class-factory failures propagate to the caller.

class ZENTException;

class ZENTGenericErrorMessageBox {
public:
    explicit ZENTGenericErrorMessageBox(ZENTException* exception);
    virtual ~ZENTGenericErrorMessageBox() = default;

    ZENTGenericErrorMessageBox(const ZENTGenericErrorMessageBox&) = delete;
    ZENTGenericErrorMessageBox& operator=(const ZENTGenericErrorMessageBox&) = delete;

private:
    ZENTException* m_exception; // not owned
};
