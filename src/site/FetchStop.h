#pragma once
// What the work a fetch serves says to it while it runs: when to give up, and
// whom to tell when the site makes it wait.

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>

namespace site {

// A wait at a host's gate, as the one waiting says it: "waiting 30 s: the site
// asks to slow down". Announce is set for the first waiter of each closing, so
// fifty workers that wait on one gate put one line into the log, not fifty.
struct TGateWait {
  std::chrono::milliseconds Length{0};
  QString Why;
  bool Announce = false;

  QString Text() const;
};
using TWaitReport = std::function<void(const TGateWait&)>;

// When a fetch gives up early. A fetch never starts once the program is
// closing; one whose work is no longer wanted still goes out (a stopped search
// still asks for its pages) but gives up at its first poll slice, and so does
// a wait at a host's gate.
struct TFetchStop {
  TFetchStop(const std::atomic<bool>& terminating, const std::atomic<bool>* alive = nullptr, TWaitReport onWait = {})
      : Terminating(terminating), Alive(alive), OnWait(std::move(onWait)) {}
  const std::atomic<bool>& Terminating;  // the program closes
  const std::atomic<bool>* Alive;        // the run or pass the fetch serves; false: stopped
  TWaitReport OnWait;                    // told of every wait at a host's gate; may be empty
  bool GivenUp() const { return Terminating.load() || (Alive && !Alive->load()); }
};

}  // namespace site
