#pragma once

// The program's signals. A signal owns a list of slots; each bound slot
// (NodWinkFunction...) calls one member function of one target object.
// connect puts a slot at the head of the list, so firing calls the slots in
// the reverse order of their connection.
//
//   Nods<A>        slots return nothing
//   Nodsb<A>       slots return bool; fire returns true only when every
//                  slot did (all slots are called; true without slots)
//   Nodsb2<A, B>   the same with two arguments (the second writable), and
//                  a one-at-a-time cursor: fireNext calls only the slot at
//                  the cursor (the first slot when there is none), moves the
//                  cursor to that slot's successor (none after the last) and
//                  returns that slot's answer; false without slots. The
//                  cursor keeps its place between calls, so the slots take
//                  turns.
//
// disconnect(target) unlinks and deletes the first slot, newest first, that
// is a bound slot of exactly the target's static type (NodWinkFunction<T, A>
// for a T*) and calls that target; it stops there, and changes nothing when
// none matches. A cursor on the removed slot moves on to its successor.
//
// The argument types are given as they are passed, for example
// Nods<const ZENTString&> or Nodsb2<const ZENTVQSetting&, ZENTVQSetting&>.
// An exception from a slot leaves fire at once. A slot may disconnect itself
// while it is being fired, but no other slot of that signal. A slot's target
// must outlive the slot. No lock: a signal is connected and fired by its
// owner's thread. Signals are never copied (a copy would share and delete
// the slots twice).

#include <typeinfo>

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
    T* getTarget() const { return m_target; }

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

// The slot list that every signal keeps: ownership, connection, removal
// and the cursor (used by Nodsb2 only).
template <typename Slot> class NodsSlotList {
public:
    NodsSlotList() = default;
    virtual ~NodsSlotList() { nodsDeleteSlots(m_first); }
    NodsSlotList(const NodsSlotList&) = delete;
    NodsSlotList& operator=(const NodsSlotList&) = delete;

    // Takes ownership of the slot.
    void connect(Slot* slot)
    {
        slot->m_next = m_first;
        m_first = slot;
    }

    bool getIsEmpty() const { return m_first == nullptr; }

protected:
    // Removes the first slot of exactly type Bound whose target is target.
    template <typename Bound, typename T> bool removeFirstBound(const T* target)
    {
        Slot* previous = nullptr;
        for (Slot* slot = m_first; slot != nullptr; previous = slot, slot = slot->m_next) {
            if (typeid(*slot) != typeid(Bound) || static_cast<Bound*>(slot)->getTarget() != target) {
                continue;
            }
            (previous == nullptr ? m_first : previous->m_next) = slot->m_next;
            if (m_cursor == slot) {
                m_cursor = slot->m_next;
            }
            delete slot;
            return true;
        }
        return false;
    }

    Slot* m_first = nullptr;
    Slot* m_cursor = nullptr;
};

template <typename A> class Nods : public NodsSlotList<NodWinkInterface<A>> {
public:
    void fire(A argument)
    {
        for (NodWinkInterface<A>* slot = this->m_first; slot != nullptr;) {
            NodWinkInterface<A>* next = slot->m_next;
            slot->invoke(argument);
            slot = next;
        }
    }

    template <typename T> bool disconnect(const T* target)
    {
        return this->template removeFirstBound<NodWinkFunction<T, A>>(target);
    }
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
    T* getTarget() const { return m_target; }

private:
    T* m_target;
    Handler m_handler;
};

template <typename A> class Nodsb : public NodsSlotList<NodWinkInterfaceb<A>> {
public:
    bool fire(A argument)
    {
        bool all = true;
        for (NodWinkInterfaceb<A>* slot = this->m_first; slot != nullptr;) {
            NodWinkInterfaceb<A>* next = slot->m_next;
            all = slot->invoke(argument) && all;
            slot = next;
        }
        return all;
    }

    template <typename T> bool disconnect(const T* target)
    {
        return this->template removeFirstBound<NodWinkFunctionb<T, A>>(target);
    }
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
    T* getTarget() const { return m_target; }

private:
    T* m_target;
    Handler m_handler;
};

template <typename A, typename B> class Nodsb2 : public NodsSlotList<NodWinkInterfaceb2<A, B>> {
public:
    bool fire(A first, B second)
    {
        bool all = true;
        for (NodWinkInterfaceb2<A, B>* slot = this->m_first; slot != nullptr;) {
            NodWinkInterfaceb2<A, B>* next = slot->m_next;
            all = slot->invoke(first, second) && all;
            slot = next;
        }
        return all;
    }

    bool fireNext(A first, B second)
    {
        NodWinkInterfaceb2<A, B>* slot = this->m_cursor != nullptr ? this->m_cursor : this->m_first;
        if (slot == nullptr) {
            return false;
        }
        this->m_cursor = slot->m_next;
        return slot->invoke(first, second);
    }

    template <typename T> bool disconnect(const T* target)
    {
        return this->template removeFirstBound<NodWinkFunctionb2<T, A, B>>(target);
    }
};
