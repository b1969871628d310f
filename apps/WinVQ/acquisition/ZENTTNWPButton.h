#pragma once

// Watches the water-pump push button wired to the card's peripheral input:
// polled every 100 ms on the user-interface thread's window timer, it turns
// the polled states into events for one listener: 1 a short press (up to 5
// polls held), 2 a long press, and 0 on the next poll after either, the
// button back at rest. The demote-long flag makes every long press short;
// the demote-short flag makes every press long (it wins over demote-long).
//
// Made by the board when it starts monitoring and deleted when it stops;
// the board and the listener are not owned. The timer factory and the
// stop-watch exist between start and stop. User-interface thread only.

#include "ZENTObject.h"
#include "ZENTTimerListener.h"

#include <cstdint>

class ZENTGenericAcquisitionBoardCallBack;
class ZENTTarnelBoard;
class ZENTTimer;
class ZENTTimerFactory;

class ZENTTNWPButton : public ZENTObject, public ZENTTimerListener {
public:
    static constexpr std::uint32_t pollPeriod = 100; // milliseconds
    // Polls held down that still make a short press.
    static constexpr std::uint32_t longestShortPress = 5;

    ZENTTNWPButton() = default;
    ~ZENTTNWPButton() override;

    ZENTTNWPButton(const ZENTTNWPButton&) = delete;
    ZENTTNWPButton& operator=(const ZENTTNWPButton&) = delete;

    // Makes the stop-watch and the timer factory through the class factory
    // and registers with the factory. Exceptions of either pass to the
    // caller, with nothing left registered.
    virtual void start();
    // Unregisters and deletes both; nothing when not started.
    virtual void stop();

    void setBoard(ZENTTarnelBoard* board) { m_board = board; }
    void setListener(ZENTGenericAcquisitionBoardCallBack* listener) { m_listener = listener; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setDemoteLongPress(bool demote) { m_demoteLong = demote; }
    void setDemoteShortPress(bool demote) { m_demoteShort = demote; }
    ZENTGenericAcquisitionBoardCallBack* getListener() const { return m_listener; }
    bool getIsEnabled() const { return m_enabled; }
    bool getDemoteLongPress() const { return m_demoteLong; }
    bool getDemoteShortPress() const { return m_demoteShort; }

    // One poll: when enabled, reads the button and hands an event to the
    // listener, when there is one.
    void timerFired(const ZENTTimerEvent& event) override;
    std::uint32_t getPeriod() override { return pollPeriod; }

    // Reads the button once; true with event set when the poll ends a press
    // (1 or 2) or follows one (0).
    bool pollButton(int& event);

private:
    ZENTTimerFactory* m_timerFactory = nullptr; // owned
    ZENTTimer* m_timer = nullptr; // owned
    bool m_enabled = false;
    ZENTGenericAcquisitionBoardCallBack* m_listener = nullptr; // not owned
    ZENTTarnelBoard* m_board = nullptr; // not owned
    std::uint32_t m_pressCount = 0;
    int m_lastEvent = 0;
    bool m_demoteLong = false;
    bool m_demoteShort = false;
};
