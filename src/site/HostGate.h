#pragma once
// One gate per host, shared by every thread of a run (or of a catalogue pass):
// a site that answers 429 or 503 with Retry-After, or keeps refusing, closes
// its host to all of them until the time has passed, so fifty workers learn
// the lesson once. Without Retry-After the pause grows with each refusal in a
// row (jittered, so the workers do not come back in step) up to a cap. An
// address refused that many times is given up for the rest of the gate's life,
// and so is a host that refuses that many times in a row on more than one
// address, or asks for a wait beyond the cap: a run against a site that says
// no to everything ends in minutes, one picture it refuses costs only that
// picture, and the next run asks again.

#include <QString>
#include <chrono>
#include <map>
#include <mutex>
#include <random>

#include "site/FetchStop.h"

namespace site {

inline constexpr std::chrono::milliseconds kBackoffFirst{1000};
inline constexpr std::chrono::milliseconds kBackoffCap{60000};
inline constexpr std::chrono::milliseconds kMaxRetryAfter{10 * 60 * 1000};
inline constexpr int kMaxRefusals = 5;

struct TGatePolicy {
  std::chrono::milliseconds BackoffFirst = kBackoffFirst;  // the pause after the first refusal in a row
  std::chrono::milliseconds BackoffCap = kBackoffCap;      // no pause grows beyond this
  std::chrono::milliseconds MaxRetryAfter = kMaxRetryAfter;  // a longer Retry-After gives the host up
  int MaxRefusals = kMaxRefusals;  // refusals in a row (of the host, or of one address) before giving up
};

class THostGates {
 public:
  using Clock = std::chrono::steady_clock;

  enum class TPass { Open, Stopped, GivenUp };
  // Waits while Host's gate is closed, telling Stop.OnWait; GivenUp (with the
  // reason in *Why) once the host, or the address Url on it, has been given up.
  TPass Pass(const QString& Host, const QString& Url, const TFetchStop& Stop, QString* Why = nullptr);

  // A request for Url sent at SentAt was refused with Status; RetryAfter is the
  // wait the site asked for (zero: none). Closes the gate; a refusal of a
  // request that was already under way when the gate last closed is the same
  // lesson and does not make the pause grow. Returns why the host is given
  // up, or nothing while it may be asked again.
  QString Refused(const QString& Host, const QString& Url, Clock::time_point SentAt, long Status,
                  std::chrono::seconds RetryAfter);
  // Url was refused as often as an address may be: it is not asked again.
  void GiveUp(const QString& Url, const QString& Why);
  // The host answered: the pause starts small again.
  void Answered(const QString& Host);

  explicit THostGates(const TGatePolicy& Policy = {});

 private:
  struct THost {
    Clock::time_point OpenAt{};
    Clock::time_point ClosedAt{};
    int Rounds = 0;          // refusals in a row, each closing counted once
    QString FirstRefused;    // the address the refusals in a row began with
    bool SeveralRefused = false;  // and whether another one was refused since
    unsigned Closing = 0;    // counts the closings, so each is announced once
    unsigned Announced = 0;
    QString Why;             // what the waiters say
    QString GivenUp;         // why the host is not asked any more
  };
  std::chrono::milliseconds Backoff(int Rounds);

  const TGatePolicy Policy_;
  std::mutex Mutex_;
  std::map<QString, THost> Hosts_;
  std::map<QString, QString> GivenUpUrls_;  // address → why
  std::minstd_rand Random_;
};

}  // namespace site
