#pragma once

// The program's signals. A signal owns a list of slots; each bound slot
// (NodWinkFunction...) calls one member function of one target object.
// connect puts a slot at the head of the list, so firing calls the slots in
// the reverse order of their connection. There is no disconnection: a slot
// lives as long as its signal, and its target must live at least as long.
//
//   Nods<A>        slots return nothing
//   Nodsb<A>       slots return bool; fire returns true only when every
//                  slot did (all slots are called; true without slots)
//   Nodsb2<A, B>   the same with two arguments (the second writable)
//
// The argument types are given as they are passed, for example
// Nods<const ZENTString&> or Nodsb2<const ZENTVQSetting&, ZENTVQSetting&>.
// An exception from a slot leaves fire at once. No lock: a signal is
// connected and fired by its owner's thread. Signals are not copyable (a
// copy would delete the slots twice).

template <typename A> class NodWinkInterface {
public:
    virtual ~NodWinkInterface() = default;
    virtual void invoke(A argument) = 0;

    NodWinkInterface* m_next = nullptr;
};

template <typename T, typename A> class NodWinkFunction : public NodWinkInterface<A> {
public:
    using Handler = void (T::*)(A);
    NodWinkFunction(T* target, Handler handler)
        : m_target(target)
        , m_handler(handler)
    {
    }
    void invoke(A argument) override { (m_target->*m_handler)(argument); }

private:
    T* m_target;
    Handler m_handler;
};

// Deletes a slot list from the first slot to the last.
template <typename Slot> void nodsDeleteSlots(Slot* slot)
{
    while (slot != nullptr) {
        Slot* next = slot->m_next;
        delete slot;
        slot = next;
    }
}

template <typename A> class Nods {
public:
    Nods() = default;
    virtual ~Nods() { nodsDeleteSlots(m_first); }
    Nods(const Nods&) = delete;
    Nods& operator=(const Nods&) = delete;

    // Takes ownership of the slot.
    void connect(NodWinkInterface<A>* slot)
    {
        slot->m_next = m_first;
        m_first = slot;
    }

    void fire(A argument)
    {
        for (NodWinkInterface<A>* slot = m_first; slot != nullptr; slot = slot->m_next) {
            slot->invoke(argument);
        }
    }

private:
    NodWinkInterface<A>* m_first = nullptr;
};

template <typename A> class NodWinkInterfaceb {
public:
    virtual ~NodWinkInterfaceb() = default;
    virtual bool invoke(A argument) = 0;

    NodWinkInterfaceb* m_next = nullptr;
};

template <typename T, typename A> class NodWinkFunctionb : public NodWinkInterfaceb<A> {
public:
    using Handler = bool (T::*)(A);
    NodWinkFunctionb(T* target, Handler handler)
        : m_target(target)
        , m_handler(handler)
    {
    }
    bool invoke(A argument) override { return (m_target->*m_handler)(argument); }

private:
    T* m_target;
    Handler m_handler;
};

template <typename A> class Nodsb {
public:
    Nodsb() = default;
    virtual ~Nodsb() { nodsDeleteSlots(m_first); }
    Nodsb(const Nodsb&) = delete;
    Nodsb& operator=(const Nodsb&) = delete;

    void connect(NodWinkInterfaceb<A>* slot)
    {
        slot->m_next = m_first;
        m_first = slot;
    }

    bool fire(A argument)
    {
        bool all = true;
        for (NodWinkInterfaceb<A>* slot = m_first; slot != nullptr; slot = slot->m_next) {
            all = slot->invoke(argument) && all;
        }
        return all;
    }

private:
    NodWinkInterfaceb<A>* m_first = nullptr;
};

template <typename A, typename B> class NodWinkInterfaceb2 {
public:
    virtual ~NodWinkInterfaceb2() = default;
    virtual bool invoke(A first, B second) = 0;

    NodWinkInterfaceb2* m_next = nullptr;
};

template <typename T, typename A, typename B> class NodWinkFunctionb2 : public NodWinkInterfaceb2<A, B> {
public:
    using Handler = bool (T::*)(A, B);
    NodWinkFunctionb2(T* target, Handler handler)
        : m_target(target)
        , m_handler(handler)
    {
    }
    bool invoke(A first, B second) override { return (m_target->*m_handler)(first, second); }

private:
    T* m_target;
    Handler m_handler;
};

template <typename A, typename B> class Nodsb2 {
public:
    Nodsb2() = default;
    virtual ~Nodsb2() { nodsDeleteSlots(m_first); }
    Nodsb2(const Nodsb2&) = delete;
    Nodsb2& operator=(const Nodsb2&) = delete;

    void connect(NodWinkInterfaceb2<A, B>* slot)
    {
        slot->m_next = m_first;
        m_first = slot;
    }

    bool fire(A first, B second)
    {
        bool all = true;
        for (NodWinkInterfaceb2<A, B>* slot = m_first; slot != nullptr; slot = slot->m_next) {
            all = slot->invoke(first, second) && all;
        }
        return all;
    }

private:
    NodWinkInterfaceb2<A, B>* m_first = nullptr;
};
