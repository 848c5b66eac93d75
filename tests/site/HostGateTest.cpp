// The gate a host's refusals close: one lesson for all that were refused
// together, a pause that grows with refusals in a row and starts small again
// after an answer, a host given up after too many or too long a wait, and a
// wait that a stop ends.

#include <gtest/gtest.h>

#include <thread>

#include "common/QtPrint.h"
#include "site/HostGate.h"

namespace {

using namespace std::chrono_literals;
using Clock = site::THostGates::Clock;

// Long enough that a loaded machine still finds the gate closed when the test asks.
const site::TGatePolicy kFast{.BackoffFirst = 200ms, .BackoffCap = 400ms, .MaxRetryAfter = 5000ms, .MaxRefusals = 3};

struct TWaits {
  std::vector<site::TGateWait> Seen;
  site::TWaitReport Report() {
    return [this](const site::TGateWait& wait) { Seen.push_back(wait); };
  }
};

TEST(HostGate, RefusalsInARowOfSeveralAddressesGiveTheHostUpAndRefusalsTogetherCountOnce) {
  site::THostGates gates(kFast);
  std::atomic<bool> terminating{false};
  TWaits waits;
  const site::TFetchStop stop(terminating, nullptr, waits.Report());
  const QString host = "site.test:80";

  // Three requests under way when the first refusal came: one lesson.
  const Clock::time_point sent = Clock::now();
  EXPECT_EQ(gates.Refused(host, "/a", sent, 503, 0s), "");
  EXPECT_EQ(gates.Refused(host, "/b", sent, 503, 0s), "");
  EXPECT_EQ(gates.Refused(host, "/c", sent, 503, 0s), "");
  ASSERT_EQ(gates.Pass(host, "/a", stop), site::THostGates::TPass::Open);
  ASSERT_EQ(waits.Seen.size(), 1u);
  EXPECT_EQ(waits.Seen[0].Why, "the site answered 503 Service Unavailable");
  EXPECT_TRUE(waits.Seen[0].Announce);
  EXPECT_LE(waits.Seen[0].Length, 200ms);

  // One address refused again and again gives up no host.
  gates.Answered(host);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gates.Refused(host, "/bad", Clock::now(), 503, 0s), "");
  gates.GiveUp("/bad", "the site answered 503 Service Unavailable to 5 tries in a row");
  QString why;
  EXPECT_EQ(gates.Pass(host, "/bad", stop, &why), site::THostGates::TPass::GivenUp);
  EXPECT_EQ(why, "the site answered 503 Service Unavailable to 5 tries in a row");
  EXPECT_EQ(gates.Pass(host, "/good", stop), site::THostGates::TPass::Open);

  // An answer in between starts the count again; then three in a row, on two addresses.
  gates.Answered(host);
  EXPECT_EQ(gates.Refused(host, "/a", Clock::now(), 503, 0s), "");
  EXPECT_EQ(gates.Refused(host, "/a", Clock::now(), 503, 0s), "");
  const QString givenUp = gates.Refused(host, "/b", Clock::now(), 503, 0s);
  EXPECT_EQ(givenUp, "the site answered 503 Service Unavailable to 3 tries in a row");
  EXPECT_EQ(gates.Pass(host, "/good", stop, &why), site::THostGates::TPass::GivenUp);
  EXPECT_EQ(why, givenUp);
  // Other hosts are not touched.
  EXPECT_EQ(gates.Pass("images.test:80", "/a", stop), site::THostGates::TPass::Open);
}

TEST(HostGate, RetryAfterSetsTheWaitAndOneBeyondTheBoundGivesTheHostUp) {
  site::THostGates gates(kFast);
  std::atomic<bool> terminating{false};
  TWaits waits;
  const site::TFetchStop stop(terminating, nullptr, waits.Report());
  EXPECT_EQ(gates.Refused("a:80", "/x", Clock::now(), 429, 2s), "");
  std::atomic<bool> alive{true};
  // Both waiters are told, but only the first of them, whichever it is, tells the log.
  TWaits mine;
  std::thread other([&] {
    EXPECT_EQ(gates.Pass("a:80", "/y", site::TFetchStop(terminating, &alive, mine.Report())), site::THostGates::TPass::Open);
  });
  EXPECT_EQ(gates.Pass("a:80", "/x", stop), site::THostGates::TPass::Open);
  other.join();
  ASSERT_EQ(waits.Seen.size(), 1u);
  ASSERT_EQ(mine.Seen.size(), 1u);
  EXPECT_NE(waits.Seen[0].Announce, mine.Seen[0].Announce);
  EXPECT_EQ(waits.Seen[0].Text(), "waiting 2 s: the site asks to slow down");

  EXPECT_EQ(gates.Refused("b:80", "/x", Clock::now(), 503, 6s),
            "the site answered 503 Service Unavailable and asks to wait 6 s, longer than 5 s that the program waits");
  EXPECT_EQ(gates.Pass("b:80", "/y", stop), site::THostGates::TPass::GivenUp);
}

TEST(HostGate, AStopEndsTheWait) {
  site::THostGates gates(kFast);
  std::atomic<bool> terminating{false}, alive{true};
  EXPECT_EQ(gates.Refused("a:80", "/x", Clock::now(), 429, 4s), "");
  std::thread stopper([&] { alive = false; });
  EXPECT_EQ(gates.Pass("a:80", "/x", site::TFetchStop(terminating, &alive)), site::THostGates::TPass::Stopped);
  stopper.join();
}

}  // namespace
