/*
 * Keeps one record per host, under one mutex, holding when its gate reopens, its refusals in a
 * row, what waiters say and why it was given up, plus a map of given-up addresses. A fetching
 * thread calls Pass before each request; Pass polls in 50 ms slices until the gate is open, the
 * stop flags fire or a give-up is recorded. A refused request goes to Refused, which may close the
 * gate for the Retry-After or a jittered backoff, or give the host up. An answer goes to Answered,
 * which resets the count. GiveUp marks one address, so later Pass calls for it return GivenUp.
 */
#include "site/HostGate.h"

#include <algorithm>
#include <thread>

#include "site/HttpStatus.h"
#include "site/Units.h"

namespace site {

namespace {

using std::chrono::milliseconds;

// How often a waiter looks at its stop flags.
constexpr milliseconds kWaitSlice{50};

}  // namespace

// Length is rounded up to seconds and handed to DurationText as milliseconds, so 119001 ms becomes
// 120 s and reads "2 min".
QString TGateWait::Text() const {
  // Whole seconds, rounded up: a user reads "waiting 2 s", not "waiting 1734 ms".
  return "waiting " + DurationText(std::chrono::ceil<std::chrono::seconds>(Length)) + ": " + Why;
}

// Random_ is seeded once and drawn from only in Backoff, which runs inside Refused while Mutex_ is
// held.
THostGates::THostGates(const TGatePolicy& Policy) : Policy_(Policy), Random_(std::random_device{}()) {}

milliseconds THostGates::Backoff(int Rounds) {
  milliseconds pause = Policy_.BackoffFirst;
  // The pause doubles once for each round past the first and stops once it reaches the cap, so a
  // large Rounds cannot overflow. With the defaults, round 3 gives 4000 ms and round 7 gives 64000
  // ms, which is clamped to 60000.
  for (int i = 1; i < Rounds && pause < Policy_.BackoffCap; ++i) pause *= 2;
  pause = std::min(pause, Policy_.BackoffCap);
  // Between half and all of it, so waiters that were refused together spread out.
  std::uniform_int_distribution<milliseconds::rep> spread(pause.count() / 2, pause.count());
  // Round 3 then yields between 2000 and 4000 ms.
  return milliseconds(spread(Random_));
}

THostGates::TPass THostGates::Pass(const QString& Host, const QString& Url, const TFetchStop& Stop, QString* Why) {
  // Only the first iteration takes the wait's length and reason and claims the announcement. Later
  // iterations only check again for a give-up and for OpenAt.
  for (bool first = true;; first = false) {
    TGateWait wait;
    {
      std::lock_guard lock(Mutex_);
      THost& host = Hosts_[Host];
      const auto url = GivenUpUrls_.find(Url);
      // A host's give-up reason wins over the address's own.
      const QString givenUp = !host.GivenUp.isEmpty() ? host.GivenUp : url != GivenUpUrls_.end() ? url->second : QString();
      if (!givenUp.isEmpty()) {
        if (Why) *Why = givenUp;
        return TPass::GivenUp;
      }
      const Clock::time_point now = Clock::now();
      // A host seen for the first time gets a default record whose OpenAt is the clock's epoch, so
      // it passes at once.
      if (now >= host.OpenAt) return TPass::Open;
      if (first) {
        wait.Length = std::chrono::ceil<milliseconds>(host.OpenAt - now);
        wait.Why = host.Why;
        // The first waiter after closing N sets Announced to N, so every later waiter on that same
        // closing gets Announce false.
        wait.Announce = host.Announced != host.Closing;
        host.Announced = host.Closing;
      }
    }
    // The stop check, the OnWait report and the sleep all run after the lock is released. A
    // stopped fetch therefore leaves within one slice, and the callback never runs under Mutex_.
    if (Stop.GivenUp()) return TPass::Stopped;
    if (first && Stop.OnWait) Stop.OnWait(wait);
    std::this_thread::sleep_for(kWaitSlice);
  }
}

QString THostGates::Refused(const QString& Host, const QString& Url, Clock::time_point SentAt, long Status,
                            std::chrono::seconds RetryAfter) {
  std::lock_guard lock(Mutex_);
  THost& host = Hosts_[Host];
  // Once the host is given up, every later refusal returns the same reason and leaves the counts
  // as they are.
  if (!host.GivenUp.isEmpty()) return host.GivenUp;
  const Clock::time_point now = Clock::now();
  const QString status = StatusText(Status);
  // With the default cap of 10 min, a Retry-After of 900 s gives the host up at once.
  if (RetryAfter > Policy_.MaxRetryAfter) {
    host.GivenUp = "the site answered " + status + " and asks to wait " + DurationText(RetryAfter) +
                   ", longer than " + DurationText(Policy_.MaxRetryAfter) + " that the program waits";
    return host.GivenUp;
  }
  // Suppose the gate closed at t=10 and a request sent at t=9 is refused at t=11. That refusal is
  // the same lesson: Rounds does not grow and, without a Retry-After, it adds no pause.
  const bool sameLesson = SentAt < host.ClosedAt;
  if (!sameLesson) {
    ++host.Rounds;
    host.ClosedAt = now;
  }
  // A new run of refusals starts tracking its first address; any other address refused later marks
  // the run as spread.
  if (host.Rounds == 1 && !sameLesson) {
    host.FirstRefused = Url;
    host.SeveralRefused = false;
  } else if (Url != host.FirstRefused) {
    host.SeveralRefused = true;
  }
  // One address refused again and again says nothing of the others.
  if (host.Rounds >= Policy_.MaxRefusals && host.SeveralRefused) {
    // With MaxRefusals 5, the fifth counted round gives the host up, but only if a second address
    // was refused during the run.
    host.GivenUp = "the site answered " + status + " to " + QString::number(host.Rounds) + " tries in a row";
    return host.GivenUp;
  }
  const milliseconds pause = RetryAfter > std::chrono::seconds::zero() ? milliseconds(RetryAfter)
                             : sameLesson                              ? milliseconds::zero()
                                                                       : Backoff(host.Rounds);
  // The reopening time only ever moves later. A shorter pause leaves OpenAt, Why and Closing as
  // they are, so it triggers no new announcement.
  if (now + pause > host.OpenAt) {
    host.OpenAt = now + pause;
    host.Why = RetryAfter > std::chrono::seconds::zero() || Status == 429
                   ? QStringLiteral("the site asks to slow down")
                   : "the site answered " + status;
    ++host.Closing;
  }
  // An empty string means the host may still be asked.
  return {};
}

void THostGates::GiveUp(const QString& Url, const QString& Why) {
  std::lock_guard lock(Mutex_);
  // emplace keeps the first reason when an address is given up twice.
  GivenUpUrls_.emplace(Url, Why);
}

void THostGates::Answered(const QString& Host) {
  std::lock_guard lock(Mutex_);
  // Only the count resets. A closed gate stays closed until OpenAt, and a given-up host stays
  // given up.
  Hosts_[Host].Rounds = 0;
}

}  // namespace site
