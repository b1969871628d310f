#pragma once

// Raises a flag for the lifetime of a scope and puts back the value it
// found, also when the scope is left by an exception (a mediation that
// throws) or while an outer scope still holds the flag raised. Used by the
// spheres for the flags that tell their own reactions that a change comes
// from the sphere itself.

class ZENTRaisedFlag {
public:
    explicit ZENTRaisedFlag(bool& flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = true;
    }
    ~ZENTRaisedFlag() { m_flag = m_previous; }
    ZENTRaisedFlag(const ZENTRaisedFlag&) = delete;
    ZENTRaisedFlag& operator=(const ZENTRaisedFlag&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};
