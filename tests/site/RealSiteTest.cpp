// The fetches against a site of today: busy and rate-limiting answers, waits
// it asks for, statuses that cannot change, redirects, https with good and bad
// certificates, and proxies that resolve names this machine cannot.

#include <gtest/gtest.h>

#include "common/QtPrint.h"
#include "fixture/ForwardProxy.h"
#include "fixture/LoopbackServer.h"
#include "site/Fetch.h"
#include "site/Retry.h"
#include "site/SiteTestSupport.h"

namespace {

using namespace std::chrono_literals;
using fixture::TLoopbackServer;
using fixture::TResponse;
using fixture::TTlsIdentity;
using site::TFetchFailure;

TResponse Status(int Code, QList<QPair<QByteArray, QByteArray>> Headers = {}, const QByteArray& Body = "<html>x</html>") {
  TResponse r;
  r.Status = Code;
  r.Headers = std::move(Headers);
  r.Body = Body;
  return r;
}

TResponse Page(const QByteArray& Body) { return Status(200, {}, Body); }

// Refusals wait milliseconds here, and a Retry-After beyond 2 s is too long.
site::TFetchOptions FastOptions() {
  site::TFetchOptions options;
  options.ConnectTimeout = options.DataTimeout = sitetest::kTestDataTimeout;
  options.Gate = {.BackoffFirst = 5ms, .BackoffCap = 20ms, .MaxRetryAfter = 2000ms, .MaxRefusals = 5};
  return options;
}

class RealSite : public ::testing::Test {
 protected:
  // 0: plain http; 1: https with a certificate the test CA signed; 2: https as a case wants it.
  TLoopbackServer Server{3};
  std::atomic<bool> Terminating{false};

  void SetUp() override {
    Server.SetTls(1, TTlsIdentity::Trusted);
    Server.SetTls(2, TTlsIdentity::Trusted);
  }
  QString Address(int Host) const { return "127.0.0.1:" + QString::number(Server.Port(Host)); }

  // A page or a picture, as the site's own code fetches it.
  site::TFetchResult Fetch(const QString& Url, bool Picture, const site::TFetchOptions& Options,
                           std::vector<site::TGateWait>* Waits = nullptr, QByteArray* Body = nullptr) {
    site::TWaitReport report;
    if (Waits) report = [Waits](const site::TGateWait& wait) { Waits->push_back(wait); };
    const site::TFetchStop stop(Terminating, nullptr, report);
    QByteArray bytes;
    QStringList lines;
    const site::TFetchResult result =
        Picture ? site::FetchBytes(Url, bytes, stop, Options) : site::FetchText(Url, lines, stop, Options);
    if (Body) *Body = Picture ? bytes : lines.join('\n').toUtf8();
    return result;
  }
};

TEST_F(RealSite, EachAnswerIsTriedAgainWaitedForFollowedOrFinalAsItsStatusSays) {
  const QByteArray tls = Server.BaseUrl(1).toLatin1();
  QList<TResponse> hops;
  for (int i = 0; i < 6; ++i) hops << Status(302, {{"Location", "/hop" + QByteArray::number(i + 1)}});
  for (int i = 0; i < 6; ++i) Server.SetRoute(0, "/hop" + QByteArray::number(i), hops[i]);
  Server.SetRoute(1, "/moved", Page("the page, now on https"));
  Server.SetRoute(0, "/b", Page("the page at b"));
  const struct {
    const char* what;
    bool picture;
    QList<TResponse> first;  // the answers to the first tries of /x
    TResponse then;          // to every later one
    TFetchFailure failure;
    int requests;            // of /x
    QString described;       // the body on success, else what the failure says
    QString movedTo;
    // The first wait the fetch was told of. A backoff of milliseconds may pass
    // before the next try asks, so only a wait the site asked for is sure to be seen.
    QString wait;
  } cases[] = {
      {"503 to every try", false, {}, Status(503), TFetchFailure::KeptRefusing, 5,
       Address(0) + ": the site answered 503 Service Unavailable to 5 tries in a row", {}, {}},
      {"503 to the first two tries", false, {Status(503), Status(503)}, Page("at last"), TFetchFailure::None, 3,
       "at last", {}, {}},
      {"429 with Retry-After", true, {Status(429, {{"Retry-After", "1"}})}, Page("picture bytes"),
       TFetchFailure::None, 2, "picture bytes", {}, "waiting 1 s: the site asks to slow down"},
      {"a wait beyond the bound", false, {}, Status(503, {{"Retry-After", "3"}}), TFetchFailure::KeptRefusing, 1,
       Address(0) + ": the site answered 503 Service Unavailable and asks to wait 3 s, longer than 2 s that the "
                    "program waits", {}, {}},
      {"a page's 404 is the site's answer", false, {}, Status(404, {}, "no such name"), TFetchFailure::None, 1,
       "no such name", {}, {}},
      {"a picture's 404 cannot change", true, {}, Status(404), TFetchFailure::Rejected, 1,
       Address(0) + ": the site answered 404 Not Found", {}, {}},
      {"410 Gone", false, {}, Status(410), TFetchFailure::Rejected, 1, Address(0) + ": the site answered 410 Gone", {}, {}},
      {"403 Forbidden", true, {}, Status(403), TFetchFailure::Rejected, 1,
       Address(0) + ": the site answered 403 Forbidden", {}, {}},
      {"a redirect on the same host", false, {}, Status(302, {{"Location", "/b"}}), TFetchFailure::None, 1,
       "the page at b", {}, {}},
      {"moved for good to https", false, {}, Status(301, {{"Location", tls + "/moved"}}), TFetchFailure::None, 1,
       "the page, now on https", Server.BaseUrl(1), {}},
      {"a redirect loop", false, {}, Status(307, {{"Location", "/x"}}), TFetchFailure::Redirects, 1,
       Address(0) + ": the redirects lead in a circle, back to " + Server.BaseUrl(0) + "/x", {}, {}},
      {"too many hops", false, {}, Status(308, {{"Location", "/hop0"}}), TFetchFailure::Redirects, 1,
       Address(0) + ": more than 5 redirects, the last to " + Server.BaseUrl(0) + "/hop5", {}, {}},
      {"a redirect to ftp", false, {}, Status(302, {{"Location", "ftp://127.0.0.1/x"}}), TFetchFailure::Redirects, 1,
       "a redirect to ftp://127.0.0.1/x: not an http or https address", {}, {}},
      {"a redirect to nowhere", false, {}, Status(301), TFetchFailure::Redirects, 1,
       Address(0) + ": the site answered 301 Moved Permanently without saying where to", {}, {}},
  };
  site::TFetchOptions options = FastOptions();
  options.CaFile = TLoopbackServer::TestCaFile();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server.ClearLog();
    Server.SetRouteSequence(0, "/x", c.first, c.then);
    std::vector<site::TGateWait> waits;
    QByteArray body;
    // Each case has gates of its own, as each run has.
    const site::TFetchResult result =
        Fetch(Server.BaseUrl(0) + "/x", c.picture, site::OptionsForRun(options, {}), &waits, &body);
    EXPECT_EQ(result.Failure, c.failure);
    EXPECT_EQ(result ? QString::fromUtf8(body) : result.Describe(), c.described);
    EXPECT_EQ(result.MovedTo, c.movedTo);
    EXPECT_EQ(Server.RequestCount(0, "/x"), c.requests);
    if (!c.wait.isEmpty()) {
      EXPECT_EQ(waits.empty() ? QString() : waits.front().Text(), c.wait);
    }
    EXPECT_EQ(result.IsFinal(), c.failure != TFetchFailure::None);
  }
}

// Fifty workers must not each learn that the site is busy: a host that told
// one of them to wait makes the others wait too, before they ask.
TEST_F(RealSite, OneRefusalClosesTheHostToEveryFetchOfTheRun) {
  Server.SetRouteSequence(0, "/first", {Status(429, {{"Retry-After", "1"}})}, Page("first"));
  Server.SetRoute(0, "/second", Page("second"));
  const site::TFetchOptions options = site::OptionsForRun(FastOptions(), {});
  std::atomic<bool> firstWaits{false};
  std::thread first([&] {
    QByteArray bytes;
    const site::TFetchStop stop(Terminating, nullptr, [&](const site::TGateWait&) { firstWaits = true; });
    EXPECT_TRUE(site::FetchBytes(Server.BaseUrl(0) + "/first", bytes, stop, options));
  });
  // The first has been refused and waits at the gate.
  const auto bound = std::chrono::steady_clock::now() + 5s;
  while (!firstWaits && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
  ASSERT_TRUE(firstWaits);
  std::vector<site::TGateWait> waits;
  const site::TFetchResult second = Fetch(Server.BaseUrl(0) + "/second", true, options, &waits);
  first.join();
  EXPECT_TRUE(second);
  ASSERT_EQ(waits.size(), 1u) << "the second fetch went out while the host was closed";
  EXPECT_EQ(waits[0].Why, "the site asks to slow down");
  // The first to wait told the log; the others tell only their rows.
  EXPECT_FALSE(waits[0].Announce);
  EXPECT_EQ(Server.RequestCount(0, "/second"), 1);
}

TEST_F(RealSite, AnHttpsHostIsTrustedOnlyWithAGoodCertificateAndAskedLikeAnHttpOne) {
  Server.SetRoute(2, "/page", Page("secret page"));
  const struct {
    const char* what;
    TTlsIdentity identity;
    bool testCa;  // the test CA's certificates, or the system's store
    QString problem;
  } cases[] = {
      {"trusted", TTlsIdentity::Trusted, true, {}},
      {"signed by no authority the system knows", TTlsIdentity::Trusted, false, "unable to get local issuer certificate"},
      {"self-signed", TTlsIdentity::Untrusted, true, "self-signed certificate"},
      {"expired", TTlsIdentity::Expired, true, "certificate has expired"},
      {"for another host", TTlsIdentity::WrongHost, true,
       "no alternative certificate subject name matches target host name '127.0.0.1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server.SetTls(2, c.identity);
    Server.ClearLog();
    sitetest::TTestRun run;  // inside a run: a failure that may pass would be tried again
    run.Run.Fetch.CaFile = c.testCa ? TLoopbackServer::TestCaFile() : QString();
    QStringList lines;
    const site::TFetchResult result = site::DownloadPage(Server.BaseUrl(2) + "/page", lines, run.Run);
    if (c.problem.isEmpty()) {
      ASSERT_TRUE(result) << result.Describe().toStdString();
      EXPECT_EQ(lines, QStringList{"secret page"});
      const QByteArray expected = "GET /page HTTP/1.0\r\n"
                                  "Host: 127.0.0.1:" + QByteArray::number(Server.Port(2)) + "\r\n"
                                  "Keep-Alive: 300\r\n"
                                  "Connection: keep-alive\r\n"
                                  "User-Agent: Mozilla/4.0 (compatible; Synapse)\r\n"
                                  "\r\n";
      ASSERT_EQ(Server.Requests().size(), 1u);
      EXPECT_EQ(Server.Requests()[0].Raw, expected);
      continue;
    }
    EXPECT_EQ(result.Failure, TFetchFailure::Certificate);
    EXPECT_EQ(result.Describe(), "the certificate of " + Address(2) + " is not trusted: " + c.problem);
    EXPECT_TRUE(result.IsFinal());
    EXPECT_EQ(Server.ConnectionCount(2), 1);  // not tried again
  }
}

// The site's hosts have names this machine cannot resolve: only the proxy can.
TEST_F(RealSite, AProxyCarriesEveryRequestAndItsFaultsAreSaidAsItsOwn) {
  fixture::TForwardProxy proxy;
  Server.SetRoute(0, "/page", Page("plain page"));
  Server.SetRoute(1, "/page", Page("secure page"));
  const QString plain = "http://www.ostrana.test:" + QString::number(Server.Port(0)) + "/page";
  const QString secure = "https://www.ostrana.test:" + QString::number(Server.Port(1)) + "/page";
  const QString refusing = Server.RefusingUrl();
  const struct {
    const char* what;
    QString url;
    std::optional<QString> key;  // Proxy= of [Site]
    site::TProxyEnvironment environment;
    int refuse;  // the proxy's answer to every request; 0 relays
    TFetchFailure failure;
    QString body;
    QByteArray logged;  // what the proxy was asked for
  } cases[] = {
      {"an http proxy", plain, proxy.HttpUrl(), {}, 0, TFetchFailure::None, "plain page",
       "GET " + plain.toLatin1()},
      {"https through a tunnel", secure, proxy.HttpUrl(), {}, 0, TFetchFailure::None, "secure page",
       "CONNECT www.ostrana.test:" + QByteArray::number(Server.Port(1))},
      {"socks5h", secure, proxy.Socks5hUrl(), {}, 0, TFetchFailure::None, "secure page",
       "SOCKS5 www.ostrana.test:" + QByteArray::number(Server.Port(1))},
      {"https_proxy from the environment", secure, std::nullopt, {.HttpsProxy = proxy.HttpUrl()}, 0,
       TFetchFailure::None, "secure page", "CONNECT www.ostrana.test:" + QByteArray::number(Server.Port(1))},
      {"the proxy cannot be reached", plain, refusing, {}, 0, TFetchFailure::ProxyDown,
       "the proxy " + refusing + " could not be reached: connection refused", {}},
      {"the proxy refuses the tunnel", secure, proxy.HttpUrl(), {}, 403, TFetchFailure::ProxyRefused,
       "the proxy " + proxy.HttpUrl() + " refused the way to www.ostrana.test:" + QString::number(Server.Port(1)) +
           ": 403 Forbidden",
       "CONNECT www.ostrana.test:" + QByteArray::number(Server.Port(1))},
      {"the proxy asks for a password", plain, proxy.HttpUrl(), {}, 407, TFetchFailure::ProxyRefused,
       "the proxy " + proxy.HttpUrl() + " asks for a password", "GET " + plain.toLatin1()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    proxy.ClearLog();
    proxy.Refuse(c.refuse);
    site::TFetchOptions options = FastOptions();
    options.CaFile = TLoopbackServer::TestCaFile();
    options.Proxy = c.key;
    options.ProxyEnvironment = c.environment;
    QByteArray body;
    const site::TFetchResult result = Fetch(c.url, false, options, nullptr, &body);
    EXPECT_EQ(result.Failure, c.failure);
    EXPECT_EQ(result ? QString::fromUtf8(body) : result.Describe(), c.body);
    const std::vector<fixture::TProxyRequest> asked = proxy.Requests();
    EXPECT_EQ(asked.empty() ? QByteArray() : asked[0].Method + ' ' + asked[0].Target, c.logged);
  }
  // no_proxy names the host: straight to the site, past the proxy.
  proxy.ClearLog();
  site::TFetchOptions options = FastOptions();
  options.ProxyEnvironment = {.HttpProxy = proxy.HttpUrl(), .NoProxy = "127.0.0.1"};
  QByteArray body;
  EXPECT_TRUE(Fetch(Server.BaseUrl(0) + "/page", false, options, nullptr, &body));
  EXPECT_TRUE(proxy.Requests().empty());
}

}  // namespace
