// The fixture site itself: real JPEGs of the sizes asked for, the pages and
// images where the program will look for them, and the server's https hosts,
// answer sequences and forward proxy, checked with libcurl alone.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "fixture/FixtureSite.h"
#include "fixture/ForwardProxy.h"
#include "fixture/Jpeg.h"
#include "site/Fetch.h"

namespace {

using fixture::TFault;
using fixture::TFixtureSite;
using fixture::TForwardProxy;
using fixture::TLoopbackServer;
using fixture::TResponse;
using fixture::TTlsIdentity;

// One transfer made with libcurl itself rather than the program's fetch layer,
// so that what is checked is the fixture alone. Every transfer trusts the test CA.
struct TTransfer {
  // curl_easy_perform's result. It is CURLE_OK whenever a whole answer arrived, whatever its
  // status, so a 404 or 503 still comes back with CURLE_OK and the status in Status.
  CURLcode Code = CURLE_OK;
  // Stays 0 when no answer arrived, as after a refused handshake, a connection closed unanswered
  // or a SOCKS5 refusal.
  long Status = 0;         // the answer's status code
  // Stays 0 unless an HTTP proxy was asked to open a tunnel; a proxy refusing the tunnel leaves
  // 403 or 502 here while Status stays 0.
  long ConnectStatus = 0;  // the proxy's answer to CONNECT
  // Each line starting with "HTTP/" overwrites the one before, so the last status line seen wins;
  // it stays empty when no answer arrived.
  QByteArray StatusLine;   // the answer's, without the line end
  QByteArray Body;
  QByteArray Error;  // libcurl's words on a failure
};

// Proxy: none unless set, whatever the environment says.
TTransfer Transfer(const QString& Url, const QString& Proxy = {}, long TimeoutMs = 10000) {
  TTransfer result;
  CURL* curl = curl_easy_init();
  // The pointers handed to libcurl below point into these local arrays, which live until the
  // transfer is done.
  const QByteArray url = Url.toUtf8();
  const QByteArray proxy = Proxy.toUtf8();
  const QByteArray caFile = TLoopbackServer::TestCaFile().toUtf8();
  // The unary plus turns the captureless lambda into a plain function pointer, which libcurl's
  // variadic setopt needs. Returning anything but the byte count makes libcurl abort the transfer.
  const auto collect = +[](char* Data, size_t, size_t Size, void* Into) {
    static_cast<QByteArray*>(Into)->append(Data, qsizetype(Size));
    return Size;
  };
  // libcurl calls this once per header line, the status line included; trimmed() drops the CRLF,
  // and lines not starting with "HTTP/" are ignored.
  const auto statusLine = +[](char* Data, size_t, size_t Size, void* Into) {
    const QByteArray line = QByteArray(Data, qsizetype(Size)).trimmed();
    if (line.startsWith("HTTP/")) *static_cast<QByteArray*>(Into) = line;
    return Size;
  };
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  // An empty proxy string makes libcurl use no proxy even when proxy environment variables are
  // set.
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
  // Credentials the proxy must keep to itself.
  if (!proxy.isEmpty()) curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, "tester:secret");
  // Certificates are verified against the test CA, so only a certificate issued by it for the
  // right host, and still valid, passes the handshake.
  curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  // Keeps libcurl from using signals for its timeouts while other threads of the test process are
  // running.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Limits the whole transfer, not just the connect; the stalled-body case passes 300 ms so it
  // ends quickly with CURLE_OPERATION_TIMEDOUT.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, TimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.Body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, statusLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.StatusLine);
  // Zeroed first, so Error reads empty when libcurl writes no message.
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  result.Code = curl_easy_perform(curl);
  result.Error = error;
  // Read after the transfer even when it failed; both codes stay 0 when the matching answer never
  // came.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
  curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &result.ConnectStatus);
  curl_easy_cleanup(curl);
  return result;
}

// A FaultTimes of 1, as in the route-sequence test, makes the fault hit one request and the plain
// answer follow; the default -1 is passed on unchanged.
TResponse Answer(int Status, const QByteArray& Body, TFault Fault = TFault::None, int FaultTimes = -1) {
  TResponse answer;
  answer.Status = Status;
  answer.Body = Body;
  answer.Fault = Fault;
  answer.FaultTimes = FaultTimes;
  return answer;
}

// Sizes run from 1x1 up to 1920x1200; each must survive a round trip through MakeJpeg and
// ReadJpegSize.
TEST(MakeJpeg, HasTheSizeAskedFor) {
  const struct {
    int Width;
    int Height;
  } sizes[] = {{1, 1}, {299, 200}, {300, 200}, {1024, 768}, {1920, 1200}};
  for (const auto& s : sizes) {
    const QByteArray jpeg = fixture::MakeJpeg(s.Width, s.Height);
    // FF D8 is the JPEG start-of-image marker.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const auto size = fixture::ReadJpegSize(jpeg);
    ASSERT_TRUE(size.has_value()) << s.Width;
    EXPECT_EQ(size->Width, s.Width);
    EXPECT_EQ(size->Height, s.Height);
  }
  // The same size with a different third argument must give different bytes.
  EXPECT_NE(fixture::MakeJpeg(320, 200, 1), fixture::MakeJpeg(320, 200, 2));
  // A zero width is rejected with an exception rather than an empty result.
  EXPECT_THROW(fixture::MakeJpeg(0, 10), std::runtime_error);
}

TEST(ReadJpegSize, RejectsWhatIsNoJpeg) {
  EXPECT_FALSE(fixture::ReadJpegSize(QByteArray()).has_value());
  EXPECT_FALSE(fixture::ReadJpegSize("<html>not found</html>").has_value());
  // The first two bytes are only the start marker, with no frame header to read a size from.
  EXPECT_FALSE(fixture::ReadJpegSize(fixture::MakeJpeg(320, 200).left(2)).has_value());
}

TEST(FixtureSite, ServesImagesAndTheNamesIndexOnTheirOwnHosts) {
  TFixtureSite site;
  // MainSiteUrl has no trailing slash and ImageHostUrl has one, so this checks that images live on
  // a host of their own.
  EXPECT_NE(site.MainSiteUrl() + '/', site.ImageHostUrl());
  // No digit means the URL carries neither a numeric address nor a port.
  EXPECT_FALSE(site.WallpaperHostUrl().contains(QRegularExpression("[0-9]")));

  const QByteArray jpeg = fixture::MakeJpeg(400, 300);
  // The image is then served under a path made from the name in lower case, with the space and
  // apostrophe turned into hyphens: "sample-o-name/sample-o-name-1920x1200-52001.jpg".
  site.AddName(fixture::MakeSiteName("Sample O'Name", 1, 2, jpeg, 52001, {"1920x1200"}));
  site.SetNamesIndex({"Sample O'Name", "Other Name"});
  // Never set, so every fetch runs to its end.
  std::atomic<bool> terminating{false};

  QByteArray image;
  ASSERT_TRUE(site::FetchBytes(site.ImageHostUrl() + "sample-o-name/sample-o-name-1920x1200-52001.jpg", image,
                               terminating));
  EXPECT_EQ(image, jpeg);
  // The main host does not serve images.
  const site::TFetchResult elsewhere =
      site::FetchBytes(site.MainSiteUrl() + "/sample-o-name/sample-o-name-1920x1200-52001.jpg", image, terminating);
  // The same path on the main host must fail with 404.
  EXPECT_EQ(elsewhere.HttpStatus, 404);

  QStringList index;
  // Each name given to SetNamesIndex must appear exactly once in a title attribute of the index
  // page.
  ASSERT_TRUE(site::FetchText(site.MainSiteUrl() + "/babes/", index, terminating));
  EXPECT_EQ(index.filter("title=\"wallpapers for Sample O'Name\">").size(), 1);
  EXPECT_EQ(index.filter("title=\"wallpapers for Other Name\">").size(), 1);
}

TEST(FixtureTls, OnlyTheTrustedCertificatePassesAClientThatTrustsTheTestCa) {
  const struct {
    TTlsIdentity Identity;
    CURLcode Expected;
    const char* Reason;  // each bad certificate fails for its own fault
  } cases[] = {
      {TTlsIdentity::Trusted, CURLE_OK, ""},
      {TTlsIdentity::Untrusted, CURLE_PEER_FAILED_VERIFICATION, "self-signed"},
      {TTlsIdentity::Expired, CURLE_PEER_FAILED_VERIFICATION, "expired"},
      {TTlsIdentity::WrongHost, CURLE_PEER_FAILED_VERIFICATION, "host name"},
  };
  // One host per case, so each host's connection and request counts belong to one certificate
  // alone.
  TLoopbackServer server(int(std::size(cases)));
  for (int host = 0; host < server.HostCount(); ++host) {
    server.SetTls(host, cases[host].Identity);
    server.SetRoute(host, "/x", Answer(200, "secret page"));
  }
  for (int host = 0; host < server.HostCount(); ++host) {
    SCOPED_TRACE(host);
    // Every host, the bad ones too, is reached over https on loopback; only the certificate
    // differs.
    ASSERT_TRUE(server.BaseUrl(host).startsWith("https://127.0.0.1:"));
    const TTransfer got = Transfer(server.BaseUrl(host) + "/x");
    EXPECT_EQ(got.Code, cases[host].Expected) << curl_easy_strerror(got.Code);
    EXPECT_TRUE(got.Error.contains(cases[host].Reason)) << got.Error.toStdString();
    const bool passes = cases[host].Expected == CURLE_OK;
    EXPECT_EQ(got.Body, passes ? QByteArray("secret page") : QByteArray());
    // A refused handshake is a connection all the same, but no request.
    EXPECT_EQ(server.ConnectionCount(host), 1);
    // Only a verified handshake lets the request through to the route.
    EXPECT_EQ(server.RequestCount(host, "/x"), passes ? 1 : 0);
  }
}

TEST(FixtureTls, AHostSwitchesBetweenHttpAndHttpsForLaterConnections) {
  TLoopbackServer server;
  server.SetRoute(0, "/x", Answer(200, "page"));
  // None, then Trusted, then None again: BaseUrl's scheme follows the latest SetTls, so it is read
  // again after each switch.
  for (const TTlsIdentity identity : {TTlsIdentity::None, TTlsIdentity::Trusted, TTlsIdentity::None}) {
    server.SetTls(0, identity);
    const QString url = server.BaseUrl(0);
    EXPECT_EQ(url.startsWith("https:"), identity != TTlsIdentity::None) << url.toStdString();
    const TTransfer got = Transfer(url + "/x");
    EXPECT_EQ(got.Code, CURLE_OK) << url.toStdString() << ": " << curl_easy_strerror(got.Code);
    EXPECT_EQ(got.Body, "page");
  }
}

// Every framing and every fault a client can tell apart works over TLS as it
// does over plain TCP.
TEST(FixtureTls, FramingAndFaultsAreTheSameOverTls) {
  // 16 bytes repeated 1000 times gives a 16000-byte body.
  const QByteArray body = QByteArray("0123456789abcdef").repeated(1000);
  const struct {
    const char* Name;
    fixture::TFraming Framing;
    TFault Fault;
    CURLcode Expected;
    long TimeoutMs;
  } cases[] = {
      {"length", fixture::TFraming::ContentLength, TFault::None, CURLE_OK, 10000},
      {"chunked", fixture::TFraming::Chunked, TFault::None, CURLE_OK, 10000},
      {"until the close", fixture::TFraming::CloseDelimited, TFault::None, CURLE_OK, 10000},
      {"truncated", fixture::TFraming::ContentLength, TFault::Truncate, CURLE_PARTIAL_FILE, 10000},
      {"broken chunks", fixture::TFraming::Chunked, TFault::BrokenChunked, CURLE_PARTIAL_FILE, 10000},
      {"reset", fixture::TFraming::ContentLength, TFault::ResetMidBody, CURLE_RECV_ERROR, 10000},
      {"closed unanswered", fixture::TFraming::ContentLength, TFault::CloseAtOnce, CURLE_GOT_NOTHING, 10000},
      {"stalled", fixture::TFraming::ContentLength, TFault::StallMidBody, CURLE_OPERATION_TIMEDOUT, 300},
  };
  // The same eight cases run first over plain TCP, then over TLS, each time on a fresh server.
  for (const TTlsIdentity tls : {TTlsIdentity::None, TTlsIdentity::Trusted}) {
    TLoopbackServer server;
    server.SetTls(0, tls);
    for (const auto& c : cases) {
      SCOPED_TRACE(server.BaseUrl(0).toStdString() + ", " + c.Name);
      // The route is replaced for each case, with the fault left at its default count.
      TResponse answer = Answer(200, body, c.Fault);
      answer.Framing = c.Framing;
      server.SetRoute(0, "/x", answer);
      const TTransfer got = Transfer(server.BaseUrl(0) + "/x", {}, c.TimeoutMs);
      EXPECT_EQ(got.Code, c.Expected) << curl_easy_strerror(got.Code);
      // Failed transfers may hold part of the body, so the body is compared only on success.
      if (c.Expected == CURLE_OK) {
        EXPECT_EQ(got.Body, body);
      }
    }
  }
}

TEST(FixtureServer, ARouteSequenceAnswersInTurnThenForGood) {
  TLoopbackServer server;
  // The answer after the sequence keeps its own fault count.
  server.SetRouteSequence(0, "/x", {Answer(503, "busy"), Answer(429, "slow down")},
                          Answer(200, "page", TFault::CloseAtOnce, 1));
  // Trace: 503 "busy", then 429 "slow down", then the final answer closes at once on its one
  // faulty turn (no status line, no body), and after that it answers 200 "page" each time.
  const struct {
    CURLcode Code;
    QByteArray StatusLine;
    QByteArray Body;
  } expected[] = {
      {CURLE_OK, "HTTP/1.1 503 Service Unavailable", "busy"},
      {CURLE_OK, "HTTP/1.1 429 Too Many Requests", "slow down"},
      {CURLE_GOT_NOTHING, "", ""},
      {CURLE_OK, "HTTP/1.1 200 OK", "page"},
      {CURLE_OK, "HTTP/1.1 200 OK", "page"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const TTransfer got = Transfer(server.BaseUrl(0) + "/x");
    EXPECT_EQ(got.Code, expected[i].Code) << curl_easy_strerror(got.Code);
    EXPECT_EQ(got.StatusLine, expected[i].StatusLine);
    EXPECT_EQ(got.Body, expected[i].Body);
  }

  // A plain route replaces what is left of a sequence.
  server.SetRouteSequence(0, "/x", {Answer(503, "busy")}, Answer(200, "page"));
  // Set while one sequence answer is still left, so the next request shows that the plain route
  // took its place.
  server.SetRoute(0, "/x", Answer(200, "new page"));
  EXPECT_EQ(Transfer(server.BaseUrl(0) + "/x").Body, "new page");
}

// The site's hosts under names this machine cannot resolve: only the proxy,
// which sends every name to 127.0.0.1, gets there.
TEST(FixtureProxy, RelaysEveryKindOfRequestToTheNamedHostOnLoopback) {
  // Host 0 speaks plain HTTP and host 1 TLS, both on loopback.
  TLoopbackServer server(2);
  constexpr int kPlain = 0;
  constexpr int kTls = 1;
  server.SetTls(kTls, TTlsIdentity::Trusted);
  server.SetRoute(kPlain, "/x", Answer(200, "plain page"));
  server.SetRoute(kTls, "/x", Answer(200, "tls page"));
  TForwardProxy proxy;

  const struct {
    const char* Name;
    int Host;
    QByteArray HostName;
    bool Socks;
    QByteArray Method;  // what the proxy is asked
  } cases[] = {
      {"GET", kPlain, "www.ostrana.test", false, "GET"},
      {"CONNECT", kTls, "www.ostrana.test", false, "CONNECT"},
      {"SOCKS5, http", kPlain, "images.ostrana.test", true, "SOCKS5"},
      {"SOCKS5, https", kTls, "www.ostrana.test", true, "SOCKS5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both logs are cleared so the counts below belong to this case alone.
    proxy.ClearLog();
    server.ClearLog();
    // The host name cannot be resolved here; only the port picks which loopback host the proxy
    // reaches.
    const QByteArray authority = c.HostName + ':' + QByteArray::number(server.Port(c.Host));
    const QByteArray url = (c.Host == kTls ? "https://" : "http://") + authority + "/x";
    // Through an HTTP proxy, libcurl sends an http URL as a GET with an absolute target and opens
    // a CONNECT tunnel for https. The socks5h scheme makes the proxy resolve the host name itself.
    const TTransfer got = Transfer(QString::fromLatin1(url), c.Socks ? proxy.Socks5hUrl() : proxy.HttpUrl());
    ASSERT_EQ(got.Code, CURLE_OK) << curl_easy_strerror(got.Code);
    EXPECT_EQ(got.Status, 200);
    EXPECT_EQ(got.Body, c.Host == kTls ? "tls page" : "plain page");

    // Each transfer uses exactly one connection to the proxy.
    EXPECT_EQ(proxy.ConnectionCount(), 1);
    const std::vector<fixture::TProxyRequest> asked = proxy.Requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Method, c.Method);
    // A request relayed whole is logged with its absolute target, a tunnel with where it leads.
    EXPECT_EQ(asked[0].Target, c.Method == "GET" ? url : authority);

    // The origin sees a request as if made to it directly, with nothing meant for the proxy.
    const std::vector<fixture::TRequestRecord> served = server.Requests();
    ASSERT_EQ(served.size(), 1u);
    // The origin gets the origin-form target "/x", not the absolute URL the proxy was given.
    EXPECT_TRUE(served[0].Raw.startsWith("GET /x HTTP/1.1\r\n")) << served[0].Raw.toStdString();
    EXPECT_TRUE(served[0].Raw.contains("\r\nHost: " + authority + "\r\n")) << served[0].Raw.toStdString();
    // Nothing starting with "proxy-", such as the Proxy-Authorization carrying the credentials
    // Transfer set, may reach the origin.
    EXPECT_FALSE(served[0].Raw.toLower().contains("\r\nproxy-")) << served[0].Raw.toStdString();
  }
}

TEST(FixtureProxy, AnswersForItselfWhenRefusingOrWhenTheOriginIsDown) {
  TLoopbackServer server(2);
  server.SetTls(1, TTlsIdentity::Trusted);
  server.SetRoute(0, "/x", Answer(200, "page"));
  TForwardProxy proxy;
  const QString plain = "http://www.ostrana.test:" + QString::number(server.Port(0)) + "/x";
  const QString tls = "https://www.ostrana.test:" + QString::number(server.Port(1)) + "/x";
  // Keeps what follows the last colon of the refusing URL, the port of the closed-port cases.
  const QString closedPort = server.RefusingUrl().section(':', -1);
  const QString down = "http://www.ostrana.test:" + closedPort + "/x";
  const QString downTls = "https://www.ostrana.test:" + closedPort + "/x";

  // Trace: a refused or failed GET gets the proxy's own 403 or 502 as an ordinary answer
  // (CURLE_OK). A refused tunnel puts 403 or 502 in ConnectStatus and fails with CURLE_RECV_ERROR.
  // SOCKS5 has no status to give, so libcurl reports CURLE_PROXY.
  const struct {
    const char* Name;
    int Refusal;
    QString Url;
    bool Socks;
    CURLcode Code;
    long Status;
    long ConnectStatus;
  } cases[] = {
      {"GET refused", 403, plain, false, CURLE_OK, 403, 0},
      {"CONNECT refused", 403, tls, false, CURLE_RECV_ERROR, 0, 403},
      {"SOCKS5 refused", 403, plain, true, CURLE_PROXY, 0, 0},
      {"GET to a closed port", 0, down, false, CURLE_OK, 502, 0},
      {"CONNECT to a closed port", 0, downTls, false, CURLE_RECV_ERROR, 0, 502},
      {"SOCKS5 to a closed port", 0, down, true, CURLE_PROXY, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A non-zero code makes the proxy refuse every request with that status; 0 lets requests
    // through.
    proxy.Refuse(c.Refusal);
    const TTransfer got = Transfer(c.Url, c.Socks ? proxy.Socks5hUrl() : proxy.HttpUrl());
    EXPECT_EQ(got.Code, c.Code) << curl_easy_strerror(got.Code);
    EXPECT_EQ(got.Status, c.Status);
    EXPECT_EQ(got.ConnectStatus, c.ConnectStatus);
  }
  // Every case is logged as one request, refused or not.
  EXPECT_EQ(proxy.Requests().size(), std::size(cases));
  // Neither a refusal nor a closed port may reach the origin server.
  EXPECT_EQ(server.ConnectionCount(), 0);

  // With the refusal lifted, the same proxy relays the plain GET to the origin.
  proxy.Refuse(0);
  const TTransfer got = Transfer(plain, proxy.HttpUrl());
  EXPECT_EQ(got.Code, CURLE_OK) << curl_easy_strerror(got.Code);
  EXPECT_EQ(got.Body, "page");
}

}  // namespace
