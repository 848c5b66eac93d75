// The one-shot fetches against the loopback server: the request on the wire,
// what counts as a fetched body, the wait bound, the body cap, shut-down and
// many threads at once.

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "site/SiteTestSupport.h"
#include "common/QtPrint.h"
#include "fixture/LoopbackServer.h"
#include "site/Fetch.h"

namespace {

using namespace std::chrono_literals;
using fixture::TFault;
using fixture::TFraming;
using fixture::TLoopbackServer;
using fixture::TResponse;
using sitetest::kTestDataTimeout;

const site::TFetchOptions kOptions{.ConnectTimeout = kTestDataTimeout, .DataTimeout = kTestDataTimeout};

TResponse Body(const QByteArray& Bytes, int Status = 200) {
  TResponse r;
  r.Status = Status;
  r.Body = Bytes;
  return r;
}

QByteArray Pattern(qsizetype Size, int Seed = 0) {
  QByteArray bytes(Size, Qt::Uninitialized);
  for (qsizetype i = 0; i < Size; ++i) bytes[i] = char((i * 7 + Seed * 13) % 251);
  return bytes;
}

class FetchTest : public ::testing::Test {
 protected:
  TLoopbackServer Server{1};
  std::atomic<bool> Terminating{false};

  QString Url(const char* Target) const { return Server.BaseUrl(0) + QString::fromLatin1(Target); }
};

TEST_F(FetchTest, PutsTheExactRequestOnTheWire) {
  Server.SetRoute(0, "/dir/page.html?x=1&y=2", Body("hello"));
  QByteArray buffer;
  ASSERT_TRUE(site::FetchBytes(Url("/dir/page.html?x=1&y=2"), buffer, Terminating, kOptions));
  const auto requests = Server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const QByteArray expected = "GET /dir/page.html?x=1&y=2 HTTP/1.0\r\n"
                              "Host: 127.0.0.1:" + QByteArray::number(Server.Port(0)) + "\r\n"
                              "Keep-Alive: 300\r\n"
                              "Connection: keep-alive\r\n"
                              "User-Agent: Mozilla/4.0 (compatible; Synapse)\r\n"
                              "\r\n";
  EXPECT_EQ(requests[0].Raw, expected);
}

TEST_F(FetchTest, SendsThePathAsWrittenWithoutCredentialsOrFragment) {
  QByteArray buffer;
  const QString url = "http://user:secret@127.0.0.1:" + QString::number(Server.Port(0)) + "/a/../b/./c#part";
  QStringList page;  // the server's 404 page: a page for all that
  ASSERT_TRUE(site::FetchText(url, page, Terminating, kOptions));
  const QByteArray raw = Server.Requests().at(0).Raw;
  EXPECT_TRUE(raw.startsWith("GET /a/../b/./c HTTP/1.0\r\n")) << raw.constData();
  EXPECT_FALSE(raw.contains("Authorization")) << raw.constData();
}

TEST(RequestHeaders, HostLineNamesThePortOnlyWhenItIsNot80) {
  const struct {
    const char* Url;
    const char* HostLine;
  } cases[] = {
      {"http://www.ostrana.example/sample/wallpapers/", "Host: www.ostrana.example"},
      {"http://www.ostrana.example:80/sample/", "Host: www.ostrana.example"},
      {"http://www.ostrana.example", "Host: www.ostrana.example"},
      {"http://www.ostrana.example:8080/sample/", "Host: www.ostrana.example:8080"},
      {"http://127.0.0.1:8080/", "Host: 127.0.0.1:8080"},
      {"http://user:pw@images.ostrana.example:81/a.jpg#x", "Host: images.ostrana.example:81"},
  };
  for (const auto& c : cases) {
    const QByteArrayList headers = site::RequestHeaders(QString::fromLatin1(c.Url));
    const QByteArrayList expected{c.HostLine, "Keep-Alive: 300", "Connection: keep-alive",
                                  "User-Agent: Mozilla/4.0 (compatible; Synapse)"};
    EXPECT_EQ(headers, expected) << c.Url;
  }
}

TEST_F(FetchTest, EveryCallOpensItsOwnConnectionAndKeepsNothing) {
  TResponse withCookie = Body("first");
  withCookie.Headers = {{"Set-Cookie", "session=42"}, {"Connection", "keep-alive"}};
  Server.SetRoute(0, "/a", withCookie);
  QByteArray buffer;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(site::FetchBytes(Url("/a"), buffer, Terminating, kOptions));
  EXPECT_EQ(Server.ConnectionCount(), 3);
  const auto requests = Server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].Raw, requests[0].Raw);
  EXPECT_EQ(requests[2].Raw, requests[0].Raw);
}

// However it is framed, a complete answer is a fetched body.
TEST_F(FetchTest, AnyCompleteAnswerIsABody) {
  TResponse chunked = Body(Pattern(5000));
  chunked.Framing = TFraming::Chunked;
  TResponse closeDelimited = Body(Pattern(70000));
  closeDelimited.Framing = TFraming::CloseDelimited;
  TResponse interim = Body("after the interim head");
  interim.Interim100 = true;
  TResponse emptyClose = Body("");
  emptyClose.Framing = TFraming::CloseDelimited;
  const struct {
    const char* Name;
    TResponse Response;
  } cases[] = {
      {"200 with a length", Body("<html>ok</html>")},
      {"chunked", chunked},
      {"close-delimited", closeDelimited},
      {"interim 100 skipped", interim},
      {"empty body", Body("")},
      {"empty close-delimited body", emptyClose},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Server.ClearLog();
    Server.SetRoute(0, "/page", c.Response);
    QByteArray buffer = "stale bytes that must not survive";
    ASSERT_TRUE(site::FetchBytes(Url("/page"), buffer, Terminating, kOptions));
    EXPECT_EQ(buffer, c.Response.Body);
    EXPECT_EQ(Server.Requests().size(), 1u);
  }
}

TEST_F(FetchTest, FailuresLeaveTheCallersDataUntouched) {
  const struct {
    const char* Name;
    TFault Fault;
  } faults[] = {
      {"closed without an answer", TFault::CloseAtOnce},
      {"body shorter than announced", TFault::Truncate},
      {"reset in the middle of the body", TFault::ResetMidBody},
      {"chunked stream without its last chunk", TFault::BrokenChunked},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.Name);
    TResponse r = Body(Pattern(20000));
    r.Fault = f.Fault;
    Server.SetRoute(0, "/page", r);
    QByteArray buffer = "untouched";
    QStringList lines{"untouched"};
    EXPECT_FALSE(site::FetchBytes(Url("/page"), buffer, Terminating, kOptions));
    EXPECT_FALSE(site::FetchText(Url("/page"), lines, Terminating, kOptions));
    EXPECT_EQ(buffer, "untouched");
    EXPECT_EQ(lines, QStringList{"untouched"});
  }
  const QString urls[] = {
      Server.RefusingUrl() + "/page",
      "",
      "/",
      "ftp://127.0.0.1:" + QString::number(Server.Port(0)) + "/page",
      "127.0.0.1:" + QString::number(Server.Port(0)) + "/page",
      Url("/with a blank/"),
      Url("/with\ttab/"),
  };
  Server.ClearLog();
  for (const QString& url : urls) {
    SCOPED_TRACE(url.toStdString());
    QByteArray buffer = "untouched";
    QStringList lines{"untouched"};
    EXPECT_FALSE(site::FetchBytes(url, buffer, Terminating, kOptions));
    EXPECT_FALSE(site::FetchText(url, lines, Terminating, kOptions));
    EXPECT_EQ(buffer, "untouched");
    EXPECT_EQ(lines, QStringList{"untouched"});
  }
  EXPECT_EQ(Server.ConnectionCount(), 0);
}

TEST_F(FetchTest, ASilentServerFailsAfterTheWaitBound) {
  const site::TFetchOptions shortWait{.DataTimeout = 200ms};
  for (TFault fault : {TFault::Silent, TFault::StallMidBody}) {
    TResponse r = Body(Pattern(4000));
    r.Fault = fault;
    Server.SetRoute(0, "/page", r);
    QByteArray buffer = "untouched";
    EXPECT_FALSE(site::FetchBytes(Url("/page"), buffer, Terminating, shortWait));
    EXPECT_EQ(buffer, "untouched");
  }
}

// The bound is on each wait, not on the whole transfer.
TEST_F(FetchTest, ASlowButSteadyServerIsWaitedFor) {
  TResponse r = Body(Pattern(10000));
  r.Pieces = 10;
  r.PieceGap = 60ms;
  Server.SetRoute(0, "/page", r);
  QByteArray buffer;
  ASSERT_TRUE(site::FetchBytes(Url("/page"), buffer, Terminating, {.DataTimeout = 400ms}));
  EXPECT_EQ(buffer, r.Body);
}

TEST_F(FetchTest, ABodyAboveTheCapIsAFailure) {
  const site::TFetchOptions capped{.DataTimeout = kTestDataTimeout, .MaxPictureBytes = 1000};
  for (TFraming framing : {TFraming::ContentLength, TFraming::Chunked, TFraming::CloseDelimited}) {
    SCOPED_TRACE(int(framing));
    TResponse atCap = Body(Pattern(1000));
    atCap.Framing = framing;
    TResponse aboveCap = Body(Pattern(1001));
    aboveCap.Framing = framing;
    Server.SetRoute(0, "/at", atCap);
    Server.SetRoute(0, "/above", aboveCap);
    QByteArray buffer = "untouched";
    EXPECT_FALSE(site::FetchBytes(Url("/above"), buffer, Terminating, capped));
    EXPECT_EQ(buffer, "untouched");
    EXPECT_TRUE(site::FetchBytes(Url("/at"), buffer, Terminating, capped));
    EXPECT_EQ(buffer, atCap.Body);
  }
}

TEST_F(FetchTest, DuringShutDownNoFetchStarts) {
  Terminating = true;
  QByteArray buffer = "untouched";
  EXPECT_FALSE(site::FetchBytes(Url("/page"), buffer, Terminating, kOptions));
  EXPECT_EQ(buffer, "untouched");
  EXPECT_EQ(Server.ConnectionCount(), 0);
}

TEST_F(FetchTest, AFetchInProgressIsAbandonedAtShutDown) {
  TResponse silent = Body("never sent");
  silent.Fault = TFault::Silent;
  Server.SetRoute(0, "/page", silent);
  auto fetch = std::async(std::launch::async, [&] {
    QByteArray buffer;
    return bool(site::FetchBytes(Url("/page"), buffer, Terminating, {.DataTimeout = 60s}));
  });
  ASSERT_TRUE(Server.WaitForRequests(1, 10s));
  Terminating = true;
  ASSERT_EQ(fetch.wait_for(10s), std::future_status::ready) << "the fetch waited on the silent server";
  EXPECT_FALSE(fetch.get());
}

TEST_F(FetchTest, ManyThreadsFetchAtOnce) {
  constexpr int kThreads = 64;
  std::vector<QByteArray> bodies;
  for (int i = 0; i < kThreads; ++i) {
    bodies.push_back(Pattern(1000 + i * 3000, i));
    TResponse r = Body(bodies.back());
    r.Framing = i % 3 == 0 ? TFraming::Chunked : i % 3 == 1 ? TFraming::CloseDelimited : TFraming::ContentLength;
    Server.SetRoute(0, "/p" + QByteArray::number(i), r);
  }
  std::vector<QByteArray> got(kThreads);
  std::vector<char> ok(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ok[size_t(i)] = !!site::FetchBytes(Server.BaseUrl(0) + "/p" + QString::number(i), got[size_t(i)], Terminating,
                                       kOptions);
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_TRUE(ok[size_t(i)]) << i;
    EXPECT_EQ(got[size_t(i)], bodies[size_t(i)]) << i;
  }
  EXPECT_EQ(Server.ConnectionCount(), kThreads);
}

TEST_F(FetchTest, TextComesBackAsLines) {
  const struct {
    const char* Name;
    QByteArray Body;
    QStringList Lines;
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF<html>\r\n<b>caf\xC3\xA9</b>\r\n", {"<html>", QString::fromUtf8("<b>caf\xC3\xA9</b>")}},
      {"NUL ends the page", QByteArray("line one\nline two\0line three\n", 29), {"line one", "line two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Server.SetRoute(0, "/page", Body(c.Body));
    QStringList lines{"old"};
    ASSERT_TRUE(site::FetchText(Url("/page"), lines, Terminating, kOptions));
    EXPECT_EQ(lines, c.Lines);
  }
}

}  // namespace

namespace {

// What each failure is called, so a log line can say why.
TEST_F(FetchTest, EveryFailureSaysWhatWentWrong) {
  TResponse declaredHuge = Body("small");
  declaredHuge.Framing = TFraming::CloseDelimited;
  declaredHuge.Headers = {{"Content-Length", "999999999"}};
  TResponse silent = Body("never sent");
  silent.Fault = TFault::Silent;
  TResponse cut = Body(Pattern(800));
  cut.Fault = TFault::Truncate;
  TResponse closed = Body("x");
  closed.Fault = TFault::CloseAtOnce;
  Server.SetRoute(0, "/huge", declaredHuge);
  Server.SetRoute(0, "/silent", silent);
  Server.SetRoute(0, "/cut", cut);
  Server.SetRoute(0, "/closed", closed);
  const QString port = QString::number(Server.Port(0));
  const struct {
    QString Url;
    site::TFetchFailure Failure;
    QString Described;
  } cases[] = {
      {Server.RefusingUrl() + "/x", site::TFetchFailure::Refused,
       Server.RefusingUrl().mid(7) + ": connection refused"},
      {Url("/huge"), site::TFetchFailure::TooLarge, "127.0.0.1:" + port + ": larger than 1000 bytes"},
      {Url("/silent"), site::TFetchFailure::NoAnswer, "127.0.0.1:" + port + ": no answer within 200 ms"},
      {Url("/cut"), site::TFetchFailure::CutOff, "127.0.0.1:" + port + ": the answer was cut off"},
      {Url("/closed"), site::TFetchFailure::CutOff, "127.0.0.1:" + port + ": the connection closed without an answer"},
      {Url("/a b"), site::TFetchFailure::BadAddress, "a blank or control character in the address"},
      {"ftp://127.0.0.1:" + port + "/x", site::TFetchFailure::BadAddress, "not an http or https address"},
  };
  const site::TFetchOptions options{.DataTimeout = 200ms, .MaxPictureBytes = 1000};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url.toStdString());
    QByteArray buffer;
    const site::TFetchResult result = site::FetchBytes(c.Url, buffer, Terminating, options);
    EXPECT_EQ(result.Failure, c.Failure);
    EXPECT_EQ(result.Describe(), c.Described);
    EXPECT_EQ(result.IsFinal(), c.Failure == site::TFetchFailure::TooLarge || c.Failure == site::TFetchFailure::BadAddress);
  }
}

// A host that takes the connection attempt and never answers it.
TEST_F(FetchTest, ConnectingIsBounded) {
  QByteArray buffer = "untouched";
  const site::TFetchResult result =
      site::FetchBytes(Server.SilentConnectUrl() + "/x", buffer, Terminating, {.ConnectTimeout = 200ms});
  EXPECT_EQ(result.Failure, site::TFetchFailure::NoAnswer);
  EXPECT_EQ(result.Reason, "no connection within 200 ms");
  EXPECT_EQ(buffer, "untouched");
}

// A byte every 20 ms never lets a wait for data run out, but it is far below the floor.
TEST_F(FetchTest, ATrickleFailsLikeASilentServer) {
  TResponse trickle = Body(Pattern(200));
  trickle.Pieces = 200;
  trickle.PieceGap = 20ms;
  Server.SetRoute(0, "/trickle", trickle);
  QByteArray buffer = "untouched";
  const site::TFetchResult result = site::FetchBytes(
      Url("/trickle"), buffer, Terminating, {.DataTimeout = 60s, .LowSpeedBytes = 1024, .LowSpeedWindow = 300ms});
  EXPECT_EQ(result.Failure, site::TFetchFailure::TooSlow);
  EXPECT_EQ(result.Reason, "less than 1 KiB arrived in 300 ms");
  EXPECT_EQ(buffer, "untouched");
}

// Stopping the work a fetch serves ends it at its next poll slice, wherever it waits.
TEST_F(FetchTest, AStoppedFetchGivesUpWhereverItWaits) {
  TResponse silent = Body("never sent");
  silent.Fault = TFault::Silent;
  TResponse stall = Body(Pattern(4000));
  stall.Fault = TFault::StallMidBody;
  Server.SetRoute(0, "/silent", silent);
  Server.SetRoute(0, "/stall", stall);
  for (const QString& url : {Server.SilentConnectUrl() + "/x", Url("/silent"), Url("/stall")}) {
    SCOPED_TRACE(url.toStdString());
    std::atomic<bool> alive{true};
    auto fetch = std::async(std::launch::async, [&] {
      QByteArray buffer;
      return site::FetchBytes(url, buffer, site::TFetchStop(Terminating, &alive),
                              {.ConnectTimeout = 1h, .DataTimeout = 1h, .LowSpeedWindow = 1h});
    });
    // Given time to be under way; nothing depends on how far it got.
    EXPECT_EQ(fetch.wait_for(100ms), std::future_status::timeout);
    alive = false;
    ASSERT_EQ(fetch.wait_for(10s), std::future_status::ready) << "the stopped fetch went on waiting";
    EXPECT_EQ(fetch.get().Failure, site::TFetchFailure::Stopped);
  }
}

TEST_F(FetchTest, PagesAndPicturesHaveCapsOfTheirOwn) {
  Server.SetRoute(0, "/body", Body(Pattern(2000)));
  Server.SetRoute(0, "/lines", Body(QByteArray(10, '\n')));
  const site::TFetchOptions options{.MaxPageBytes = 1000, .MaxPageLines = 9, .MaxPictureBytes = 4000};
  QStringList lines{"untouched"};
  QByteArray buffer;
  EXPECT_EQ(site::FetchText(Url("/body"), lines, Terminating, options).Failure, site::TFetchFailure::TooLarge);
  EXPECT_TRUE(site::FetchBytes(Url("/body"), buffer, Terminating, options));
  const site::TFetchResult tooManyLines = site::FetchText(Url("/lines"), lines, Terminating, options);
  EXPECT_EQ(tooManyLines.Failure, site::TFetchFailure::TooLarge);
  EXPECT_EQ(tooManyLines.Reason, "more than 9 lines");
  EXPECT_EQ(lines, QStringList{"untouched"});
  EXPECT_TRUE(site::FetchText(Url("/lines"), lines, Terminating, {.MaxPageLines = 10}));
  EXPECT_EQ(lines.size(), 10);
}

}  // namespace
