#pragma once

class ZENTTimer;
class ZENTTimerFactory;
class ZENTTimerListener;

// The board's timed helpers (water-pump button, delayed TCG load) each own a
// stop-watch in milliseconds and a timer factory that ticks them on the
// user-interface thread. Both are made through the class factory.
namespace ZENTBoardTimerHookup {

// Makes a fresh stop-watch and factory and registers the listener. Nothing
// is kept when either cannot be made.
void start(ZENTTimerListener* listener, ZENTTimer*& timer, ZENTTimerFactory*& factory);

// Unregisters the listener and deletes what start made; safe to repeat.
void stop(ZENTTimerListener* listener, ZENTTimer*& timer, ZENTTimerFactory*& factory);

} // namespace ZENTBoardTimerHookup
