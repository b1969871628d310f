/*
 * Five named mutexes and two recursive locks append to one journal that the test owns, so the
 * order of entries across the control and its linked view can be compared as a single sequence.
 * The control passes the same journal reference down to its view and draw mutexes, and the journal
 * must therefore outlive the control. Entries are written while the lock concerned is held: after
 * taking it, before releasing it.
 */
#pragma once

// A stand-in for the colour-map editing control and its linked view, with
// real locks: every lock and unlock is written to a journal, in the order
// it happens, as "lock <name> <timeout>" and "unlock <name>".

#include "ZENTMutexMFC.h"
#include "ZENTVQCMapEditControlFace.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using LockJournal = std::vector<std::string>;

class JournalMutex : public ZENTMutex {
public:
    JournalMutex(LockJournal& journal, std::string name)
        : m_journal(journal)
        , m_name(std::move(name))
    {
    }
    // The entry follows the real lock, so a thread still waiting has not yet been journalled as
    // holding it.
    void lock(std::int32_t timeoutMs) override
    {
        m_real.lock(timeoutMs);
        m_journal.push_back("lock " + m_name + " " + std::to_string(timeoutMs));
    }
    void unlock() override
    {
        m_journal.push_back("unlock " + m_name);
        m_real.unlock();
    }
    // For a test that holds it on another thread.
    ZENTMutexMFC& real() { return m_real; }

private:
    LockJournal& m_journal;
    std::string m_name;
    ZENTMutexMFC m_real;
};

class FakeLinkedView : public ZENTVQCMapEditLinkedViewFace {
public:
    explicit FakeLinkedView(LockJournal& journal)
        : m_first(journal, "view1")
        , m_second(journal, "view2")
    {
    }
    ZENTMutex* getFirstMutex() override { return &m_first; }
    ZENTMutex* getSecondMutex() override { return &m_second; }
    JournalMutex& first() { return m_first; }

private:
    JournalMutex m_first;
    JournalMutex m_second;
};

class FakeCMapEditControl : public ZENTVQCMapEditControlFace {
public:
    static constexpr std::int32_t linkedViewSlot = 5;

    explicit FakeCMapEditControl(LockJournal& journal)
        : m_journal(journal)
        , m_view(journal)
        , m_drawFirst(journal, "draw1")
        , m_drawSecond(journal, "draw2")
    {
    }

    void setIsViewLinked(bool linked) { m_isViewLinked = linked; }
    FakeLinkedView& view() { return m_view; }

    void lockRenderRequests() override
    {
        m_renderRequests.lock();
        m_journal.push_back("lock renderRequests");
    }
    // The entry comes before the release; otherwise a waiting thread could journal its lock ahead
    // of this unlock.
    void unlockRenderRequests() override
    {
        m_journal.push_back("unlock renderRequests");
        m_renderRequests.unlock();
    }
    void lockRender() override
    {
        m_render.lock();
        m_journal.push_back("lock render");
    }
    void unlockRender() override
    {
        m_journal.push_back("unlock render");
        m_render.unlock();
    }
    ZENTMutex* getFirstDrawMutex() override { return &m_drawFirst; }
    ZENTMutex* getSecondDrawMutex() override { return &m_drawSecond; }
    // Null while unlinked, though the view object remains and view() still reaches it.
    ZENTVQCMapEditLinkedViewFace* getColourMappedScanControl() override { return m_isViewLinked ? &m_view : nullptr; }
    // With slot 5 this gives 68062 + 30 = 68092, whether or not the view is linked.
    std::int32_t getColourMapSettingIndex() override { return 68062 + 6 * linkedViewSlot; }

private:
    LockJournal& m_journal;
    // Recursive, so one thread may nest these locks; each level writes its own entry and needs its
    // own unlock.
    std::recursive_mutex m_renderRequests;
    std::recursive_mutex m_render;
    FakeLinkedView m_view;
    JournalMutex m_drawFirst;
    JournalMutex m_drawSecond;
    bool m_isViewLinked = true;
};
