#pragma once
// The task engine's hand-offs, run by the window's event loop.

#include <chrono>

namespace ui {

// How long the event loop runs queued calls in one turn: well inside a frame
// of 16 ms, so painting still gets its turn.
inline constexpr std::chrono::milliseconds kHandOffSlice{8};

// A task thread that queues a call for the UI thread wakes the event loop,
// which then runs the queued calls a slice at a time: a burst of them (fifty
// workers finding every file on disk) never holds the window for longer than
// a frame, and what is left runs on the loop's next turn.
void WireEngineToEventLoop();

// Removes the wiring, before the application object goes, so a late wake-up
// never posts to an event loop that no longer exists.
void UnwireEngine();

}  // namespace ui
