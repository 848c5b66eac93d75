// The connections a run keeps between its fetches, against servers that keep
// them, close them after each answer (saying so or not), close them when idle
// or reset them when they are used again: every fetch gets its answer, a dead
// kept connection costs no failed try, TLS sessions are resumed, and the bounds
// and Stop hold on a kept connection as on a fresh one.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "common/QtPrint.h"
#include "fixture/FixtureSite.h"
#include "fixture/LoopbackServer.h"
#include "site/Discovery.h"
#include "site/Fetch.h"
#include "site/Retry.h"
#include "site/SiteTestSupport.h"

namespace {

using namespace std::chrono_literals;
using fixture::TConnectionUse;
using fixture::TFault;
using fixture::TLoopbackServer;
using fixture::TResponse;
using fixture::TTlsIdentity;
using sitetest::kTestDataTimeout;

TResponse Body(const QByteArray& Bytes) {
  TResponse r;
  r.Body = Bytes;
  return r;
}

// The options of a run against Server: kept connections, its gates, the test CA.
site::TFetchOptions RunOptions(const TLoopbackServer& Server) {
  site::TFetchOptions options{.ConnectTimeout = kTestDataTimeout, .DataTimeout = kTestDataTimeout};
  options.CaFile = TLoopbackServer::TestCaFile();
  site::TSiteUrls urls;
  urls.MainSiteUrl = Server.BaseUrl(0);
  return site::OptionsForRun(options, urls);
}

QByteArray ExpectedRequest(const TLoopbackServer& Server, const QByteArray& Target) {
  return "GET " + Target + " HTTP/1.0\r\nHost: 127.0.0.1:" + QByteArray::number(Server.Port(0)) +
         "\r\nKeep-Alive: 300\r\nConnection: keep-alive\r\nUser-Agent: Mozilla/4.0 (compatible; Synapse)\r\n\r\n";
}

class KeptConnectionTest : public ::testing::TestWithParam<TTlsIdentity> {
 protected:
  void SetUp() override {
    Server.SetTls(0, GetParam());
    Server.SetRoute(0, "/a", Body("first"));
    Server.SetRoute(0, "/b", Body("second"));
  }
  QString Url(const char* Target) const { return Server.BaseUrl(0) + QString::fromLatin1(Target); }

  TLoopbackServer Server{1};
  std::atomic<bool> Terminating{false};
};

// How the server treats a connection once it has answered, and what a run's
// five fetches cost it in connections.
TEST_P(KeptConnectionTest, EveryFetchIsAnsweredWhateverTheServerDoesWithTheConnection) {
  const struct {
    const char* Name;
    TConnectionUse Use;
    std::chrono::milliseconds IdleClose;  // and the fetches wait longer than this between them
    int Connections;
  } cases[] = {
      {"kept", TConnectionUse::Keep, 0ms, 1},
      {"closed after each answer, saying so", TConnectionUse::CloseAfterAnswer, 0ms, 5},
      {"closed after each answer without a word", TConnectionUse::CloseUnsaid, 0ms, 5},
      {"closed when idle", TConnectionUse::Keep, 50ms, 5},
      {"reset when used again", TConnectionUse::ResetOnReuse, 0ms, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Server.ClearLog();
    Server.SetConnectionUse(0, c.Use);
    Server.SetIdleClose(0, c.IdleClose);
    const site::TFetchOptions options = RunOptions(Server);
    for (int i = 0; i < 5; ++i) {
      if (c.IdleClose > 0ms) std::this_thread::sleep_for(c.IdleClose * 4);
      QByteArray buffer;
      const site::TFetchResult result = site::FetchBytes(Url(i % 2 ? "/b" : "/a"), buffer, Terminating, options);
      ASSERT_TRUE(result) << i << ": " << result.Describe().toStdString();
      EXPECT_EQ(buffer, i % 2 ? "second" : "first") << i;
    }
    // A reset kept connection is asked again at once on a fresh one: the
    // request the server threw away is not logged, the one answered is.
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    for (size_t i = 0; i < requests.size(); ++i)
      EXPECT_EQ(requests[i].Raw, ExpectedRequest(Server, i % 2 ? "/b" : "/a")) << i;
    EXPECT_EQ(Server.ConnectionCount(), c.Connections);
  }
}

// Through the retry loop of a run: the kept connection that died is no failed
// try, so a run with one try left still gets the page, and a search logs nothing.
TEST_P(KeptConnectionTest, ADeadKeptConnectionIsNoFailedTry) {
  Server.SetConnectionUse(0, TConnectionUse::ResetOnReuse);
  sitetest::TTestRun flags;
  flags.Working = false;  // one try per call
  flags.Run.Fetch = RunOptions(Server);
  for (int i = 0; i < 3; ++i) {
    QStringList lines;
    const site::TFetchResult result = site::DownloadPage(Url("/a"), lines, flags.Run);
    ASSERT_TRUE(result) << i << ": " << result.Describe().toStdString();
    EXPECT_EQ(lines, QStringList{"first"});
  }
  EXPECT_EQ(Server.RequestCount(0, "/a"), 3);
}

// The bounds and Stop hold on a connection that was kept.
TEST_P(KeptConnectionTest, BoundsAndStopHoldOnAKeptConnection) {
  Server.SetConnectionUse(0, TConnectionUse::Keep);
  TResponse silent = Body("never sent");
  silent.Fault = TFault::Silent;
  Server.SetRoute(0, "/silent", silent);
  site::TFetchOptions options = RunOptions(Server);
  options.DataTimeout = 300ms;
  QByteArray buffer;
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, options));
  const auto started = std::chrono::steady_clock::now();
  const site::TFetchResult bounded = site::FetchBytes(Url("/silent"), buffer, Terminating, options);
  EXPECT_EQ(bounded.Failure, site::TFetchFailure::NoAnswer) << bounded.Describe().toStdString();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(Server.ConnectionCount(), 1);  // the silent answer was waited for on the kept connection

  // Kept again, then stopped while it waits.
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, options));
  options.DataTimeout = 1h;
  std::atomic<bool> alive{true};
  auto fetch = std::async(std::launch::async, [&] {
    QByteArray body;
    return site::FetchBytes(Url("/silent"), body, site::TFetchStop(Terminating, &alive), options);
  });
  EXPECT_EQ(fetch.wait_for(100ms), std::future_status::timeout);
  alive = false;
  ASSERT_EQ(fetch.wait_for(10s), std::future_status::ready) << "the stopped fetch went on waiting";
  EXPECT_EQ(fetch.get().Failure, site::TFetchFailure::Stopped);
  // The connection of a fetch given up is not kept: the next fetch connects anew.
  const int before = Server.ConnectionCount();
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, options));
  EXPECT_EQ(Server.ConnectionCount(), before + 1);
}

// Connections belong to the options of one run: none without them, none after
// the run's end, and none shared between two runs.
TEST_P(KeptConnectionTest, ConnectionsAreKeptOnlyWithinOneRun) {
  Server.SetConnectionUse(0, TConnectionUse::Keep);
  QByteArray buffer;
  site::TFetchOptions noRun{.ConnectTimeout = kTestDataTimeout, .DataTimeout = kTestDataTimeout};
  noRun.CaFile = TLoopbackServer::TestCaFile();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, noRun));
  EXPECT_EQ(Server.ConnectionCount(), 3);

  Server.ClearLog();
  const site::TFetchOptions first = RunOptions(Server);
  const site::TFetchOptions second = RunOptions(Server);
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, first));
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, second));
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, first));
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, second));
  EXPECT_EQ(Server.ConnectionCount(), 2);

  first.Connections->Close();
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, first));
  ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, first));
  EXPECT_EQ(Server.ConnectionCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, KeptConnectionTest,
                         ::testing::Values(TTlsIdentity::None, TTlsIdentity::Trusted),
                         [](const auto& info) { return info.param == TTlsIdentity::None ? "Http" : "Https"; });

// A run's new connections to a host it reached before resume its TLS session.
TEST(KeptTlsSession, ANewConnectionResumesTheRunsSession) {
  TLoopbackServer server{1};
  server.SetTls(0, TTlsIdentity::Trusted);
  server.SetRoute(0, "/a", Body("first"));
  std::atomic<bool> terminating{false};
  const QString url = server.BaseUrl(0) + "/a";
  QByteArray buffer;
  site::TFetchOptions noRun{.ConnectTimeout = kTestDataTimeout, .DataTimeout = kTestDataTimeout};
  noRun.CaFile = TLoopbackServer::TestCaFile();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(site::FetchBytes(url, buffer, terminating, noRun));
  EXPECT_EQ(server.ResumedSessions(0), 0);

  server.ClearLog();
  const site::TFetchOptions run = RunOptions(server);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(site::FetchBytes(url, buffer, terminating, run));
  EXPECT_EQ(server.ConnectionCount(0), 3);  // the server closes after each answer
  EXPECT_EQ(server.ResumedSessions(0), 2);
}

// Threads of one run share its connections without ever using one at once:
// at most as many connections as threads, every body whole.
TEST(KeptConnections, ManyThreadsShareARunsConnections) {
  TLoopbackServer server{1};
  server.SetConnectionUse(0, TConnectionUse::Keep);
  for (int i = 0; i < 20; ++i) server.SetRoute(0, "/p" + QByteArray::number(i), Body(QByteArray(5000 + i, char('a' + i))));
  std::atomic<bool> terminating{false};
  const site::TFetchOptions run = RunOptions(server);
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 20; ++k) {
        const int i = (t + k) % 20;
        QByteArray buffer;
        if (!site::FetchBytes(server.BaseUrl(0) + "/p" + QString::number(i), buffer, terminating, run) ||
            buffer != QByteArray(5000 + i, char('a' + i)))
          ++wrong;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(server.ConnectionCount(), kThreads);
  EXPECT_LE(run.Connections->SlotsMade(), kThreads);
}

}  // namespace
