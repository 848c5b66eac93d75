#pragma once
// The connections one run (or one catalogue pass) keeps open between its
// fetches, as every request's own "Connection: keep-alive" offers, and the TLS
// sessions and name look-ups its fetches share, so a fetch to a host already
// reached costs one round trip instead of two or three. Made with the run's
// options and gone with them: nothing is kept past a run's end or across a
// change of [Site], and no two runs ever share a connection.
//
// A fetch checks out a slot (a libcurl handle with the connections it made),
// uses it on its own thread and checks it in again; a connection is never in
// two fetches at once.

#include <memory>
#include <mutex>
#include <vector>

namespace site {

struct TConnectionSlot;
struct TConnectionSlotDeleter {
  void operator()(TConnectionSlot* Slot) const;
};
using TConnectionSlotPtr = std::unique_ptr<TConnectionSlot, TConnectionSlotDeleter>;

class TConnections {
 public:
  TConnections();
  ~TConnections();
  TConnections(const TConnections&) = delete;
  TConnections& operator=(const TConnections&) = delete;

  // A slot whose kept connections the caller may use, the one checked in
  // last first; a new one when none is idle; none once Close was called or
  // libcurl has no memory (the fetch then goes on a connection of its own).
  TConnectionSlotPtr CheckOut();
  // Back for the next fetch; closed at once when the keeping has ended.
  void CheckIn(TConnectionSlotPtr Slot);
  // The run has ended: the idle connections close now, those of fetches still
  // under way as each ends, and later fetches keep nothing.
  void Close();

  // Slots made so far, for tests and benchmarks.
  int SlotsMade() const;

 private:
  struct TShare;
  std::unique_ptr<TShare> Share_;
  mutable std::mutex Mutex_;
  bool Closed_ = false;
  int Made_ = 0;
  std::vector<TConnectionSlotPtr> Idle_;
};

}  // namespace site
