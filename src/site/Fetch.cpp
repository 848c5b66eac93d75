#include "site/Fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include <QUrl>

#include "site/ConnectionSlot.h"
#include "site/HttpStatus.h"
#include "site/TextDecode.h"
#include "site/Units.h"

namespace site {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a fetch looks at its stop flags and its bounds.
constexpr milliseconds kPollSlice{50};

struct TUrlDeleter {
  void operator()(CURLU* U) const { curl_url_cleanup(U); }
};
struct TEasyDeleter {
  void operator()(CURL* E) const { curl_easy_cleanup(E); }
};
struct TMultiDeleter {
  void operator()(CURLM* M) const { curl_multi_cleanup(M); }
};
struct TListDeleter {
  void operator()(curl_slist* L) const { curl_slist_free_all(L); }
};
using TUrlPtr = std::unique_ptr<CURLU, TUrlDeleter>;
using TEasyPtr = std::unique_ptr<CURL, TEasyDeleter>;
using TMultiPtr = std::unique_ptr<CURLM, TMultiDeleter>;
using TListPtr = std::unique_ptr<curl_slist, TListDeleter>;

std::optional<QByteArray> UrlPart(CURLU* U, CURLUPart Part, unsigned Flags = 0) {
  char* text = nullptr;
  if (curl_url_get(U, Part, &text, Flags) != CURLUE_OK) return std::nullopt;
  QByteArray value(text);
  curl_free(text);
  return value;
}

struct TRequest {
  TUrlPtr Url;             // what libcurl connects to and asks for
  QByteArrayList Headers;  // in the order they go on the wire
  QString Address;         // "host:port", for reports and the host's gate
  QString Scheme, Host;    // "http" or "https"; the host as written
};

bool HasBlankOrControl(const QString& URL) {
  return std::any_of(URL.begin(), URL.end(), [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; });
}

// The URL is taken as written (no dot-segment clean-up); user name, password
// and fragment are dropped, as no authorization goes out. On failure Reason
// says why the address cannot be fetched.
std::optional<TRequest> MakeRequest(const QString& URL, QString* Reason = nullptr) {
  auto refuse = [&](const char* why) -> std::optional<TRequest> {
    if (Reason) *Reason = QString::fromLatin1(why);
    return std::nullopt;
  };
  // libcurl would send some of these as they are, and a blank would split the request line.
  if (HasBlankOrControl(URL)) return refuse("a blank or control character in the address");
  TUrlPtr url(curl_url());
  if (!url) return refuse("out of memory");
  const QByteArray utf8 = URL.toUtf8();
  if (curl_url_set(url.get(), CURLUPART_URL, utf8.constData(), CURLU_PATH_AS_IS | CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK)
    return refuse("not an http or https address");
  const auto scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  const auto host = UrlPart(url.get(), CURLUPART_HOST);
  const auto port = UrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  const bool http = scheme && scheme->compare("http", Qt::CaseInsensitive) == 0;
  const bool https = scheme && scheme->compare("https", Qt::CaseInsensitive) == 0;
  if (!http && !https) return refuse("not an http or https address");
  if (!host || host->isEmpty() || !port) return refuse("no host in the address");
  curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_OPTIONS, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);

  TRequest request{std::move(url), {}, QString::fromUtf8(*host + ':' + *port), http ? "http" : "https",
                   QString::fromUtf8(*host)};
  // The port is named unless it is the scheme's own, as every browser does.
  QByteArray hostLine = "Host: " + *host;
  if (*port != (http ? "80" : "443")) hostLine += ":" + *port;
  request.Headers << hostLine << "Keep-Alive: 300" << "Connection: keep-alive"
                  << "User-Agent: Mozilla/4.0 (compatible; Synapse)";
  return request;
}

TListPtr MakeHeaderList(const QByteArrayList& Lines) {
  curl_slist* list = nullptr;
  for (const QByteArray& line : Lines) {
    curl_slist* grown = curl_slist_append(list, line.constData());
    if (!grown) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = grown;
  }
  return TListPtr(list);
}

struct TTransfer {
  CURL* Easy = nullptr;
  char Error[CURL_ERROR_SIZE] = {};
  qint64 MaxBody = 0;
  QByteArray Body;
  bool OverCap = false;
  bool Connected = false;
  Clock::time_point LastData;
  // The low-speed floor: the bytes since Mark must reach the floor before the
  // window since MarkTime runs out.
  qint64 Received = 0;
  qint64 Mark = 0;
  Clock::time_point MarkTime;
};

void Arrived(TTransfer& T, size_t Length) {
  T.LastData = Clock::now();
  T.Received += qint64(Length);
}

size_t OnBody(char* Data, size_t Size, size_t Count, void* User) {
  auto* t = static_cast<TTransfer*>(User);
  const qint64 length = qint64(Size * Count);
  Arrived(*t, size_t(length));
  if (length > t->MaxBody - t->Body.size()) {
    t->OverCap = true;
    return CURL_WRITEFUNC_ERROR;
  }
  // Growth stays within the cap, so a body near it never holds twice its size;
  // an announced length is reserved at once.
  const qint64 needed = t->Body.size() + length;
  if (needed > t->Body.capacity()) {
    curl_off_t announced = -1;
    if (t->Body.isEmpty()) curl_easy_getinfo(t->Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const qint64 grown = std::max<qint64>({needed, qint64(announced), 2 * qint64(t->Body.capacity())});
    t->Body.reserve(qsizetype(std::min(grown, t->MaxBody)));
  }
  t->Body.append(Data, qsizetype(length));
  return size_t(length);
}

size_t OnHeader(char*, size_t Size, size_t Count, void* User) {
  Arrived(*static_cast<TTransfer*>(User), Size * Count);
  return Size * Count;
}

// Called once the connection stands, just before the request goes out: from
// here on every wait for data is bounded.
int OnConnected(void* User, char*, char*, int, int) {
  auto* t = static_cast<TTransfer*>(User);
  t->Connected = true;
  t->LastData = t->MarkTime = Clock::now();
  return CURL_PREREQFUNC_OK;
}

TFetchResult Failed(TFetchFailure Failure, QString Reason) {
  TFetchResult result;
  result.Failure = Failure;
  result.Reason = std::move(Reason);
  return result;
}

QString ConnectFailure(CURL* E) {
  long error = 0;
  curl_easy_getinfo(E, CURLINFO_OS_ERRNO, &error);
  switch (error) {
    case ECONNREFUSED: return QStringLiteral("connection refused");
    case ENETUNREACH: return QStringLiteral("network unreachable");
    case EHOSTUNREACH: return QStringLiteral("host unreachable");
    case 0: return QStringLiteral("could not connect");
    default: return QStringLiteral("could not connect: ") + QString::fromLocal8Bit(std::strerror(int(error)));
  }
}

// libcurl's words for a certificate without its prefix: "certificate has expired".
QString CertificateProblem(const char* Error) {
  QString text = QString::fromUtf8(Error).trimmed();
  for (const char* prefix : {"SSL certificate problem: ", "SSL: "})
    if (text.startsWith(QLatin1String(prefix))) text.remove(0, qsizetype(std::strlen(prefix)));
  return text.isEmpty() ? QStringLiteral("the certificate could not be verified") : text;
}

// What went wrong on the way through a proxy, when it was the proxy's doing.
std::optional<TFetchResult> ProxyFailure(CURLcode Code, CURL* E, const TTransfer& T, const QString& Proxy,
                                         const QString& Address) {
  if (Proxy.isEmpty()) return std::nullopt;
  long tunnel = 0;
  curl_easy_getinfo(E, CURLINFO_HTTP_CONNECTCODE, &tunnel);
  if (tunnel >= 300)
    return Failed(TFetchFailure::ProxyRefused,
                  "the proxy " + Proxy + " refused the way to " + Address + ": " + StatusText(tunnel));
  switch (Code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Failed(TFetchFailure::ProxyDown, "the proxy " + Proxy + " could not be reached: host name not found");
    case CURLE_COULDNT_CONNECT:
      return Failed(TFetchFailure::ProxyDown, "the proxy " + Proxy + " could not be reached: " + ConnectFailure(E));
    case CURLE_PROXY:
      return Failed(TFetchFailure::ProxyRefused, "the proxy " + Proxy + " refused the way to " + Address + ": " +
                                                     QString::fromUtf8(T.Error).trimmed());
    default: return std::nullopt;
  }
}

TFetchResult Classify(CURLcode Code, CURL* E, const TTransfer& T, const TFetchOptions& Options,
                      const TRequest& Request, const QString& Proxy) {
  if (std::optional<TFetchResult> proxy = ProxyFailure(Code, E, T, Proxy, Request.Address)) return *proxy;
  switch (Code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return Failed(TFetchFailure::NotResolved, QStringLiteral("host name not found"));
    case CURLE_COULDNT_CONNECT:
      return Failed(TFetchFailure::Refused, ConnectFailure(E));
    case CURLE_OPERATION_TIMEDOUT:
      return Failed(TFetchFailure::NoAnswer, T.Connected ? "no answer within " + DurationText(Options.DataTimeout)
                                                         : "no connection within " + DurationText(Options.ConnectTimeout));
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
      return Failed(TFetchFailure::TooLarge, "larger than " + ByteCountText(T.MaxBody));
    case CURLE_PARTIAL_FILE:
      return Failed(TFetchFailure::CutOff, QStringLiteral("the answer was cut off"));
    case CURLE_GOT_NOTHING:
      return Failed(TFetchFailure::CutOff, QStringLiteral("the connection closed without an answer"));
    case CURLE_RECV_ERROR:
      return Failed(TFetchFailure::CutOff, QStringLiteral("the connection broke off"));
    case CURLE_PEER_FAILED_VERIFICATION:
      return Failed(TFetchFailure::Certificate,
                    "the certificate of " + Request.Address + " is not trusted: " + CertificateProblem(T.Error));
    case CURLE_SSL_CACERT_BADFILE:
      return Failed(TFetchFailure::Certificate,
                    "the certificates to check " + Request.Address + " against can not be read: " +
                        (Options.CaFile.isEmpty() ? QStringLiteral("the system's store") : Options.CaFile));
    case CURLE_SSL_CONNECT_ERROR:
      return Failed(TFetchFailure::Network, "the secure connection failed: " + QString::fromUtf8(T.Error).trimmed());
    default:
      return Failed(TFetchFailure::Network, QString::fromLatin1(curl_easy_strerror(Code)));
  }
}

// "https://host:port" of an absolute address, for telling the user where the site went.
QString Origin(const QString& Url) {
  return QUrl(Url).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
      .toString();
}

// One request and its answer, status and all; the caller decides what the
// status makes of it.
struct THop {
  TFetchResult Result;  // the transfer's own outcome; HttpStatus set when an answer came
  QString Location;     // where a redirect leads, made absolute
  std::chrono::seconds RetryAfter{0};
  QString Proxy;        // the one the request went through; empty: none
};

// The handles one hop goes through: a slot of the run's kept connections, or
// handles of its own that keep nothing. Checked in again when the hop ends.
class THandles {
 public:
  explicit THandles(const std::shared_ptr<TConnections>& Connections) : Connections_(Connections) {
    if (Connections_) Slot_ = Connections_->CheckOut();
    if (Slot_) {
      // Every option is set afresh below; the connections, the TLS sessions
      // and the share stay.
      curl_easy_reset(Slot_->Easy);
      Easy_ = Slot_->Easy;
      Multi_ = Slot_->Multi;
    } else {
      OwnEasy_.reset(curl_easy_init());
      OwnMulti_.reset(curl_multi_init());
      Easy_ = OwnEasy_.get();
      Multi_ = OwnMulti_.get();
    }
  }
  ~THandles() {
    if (Slot_) Connections_->CheckIn(std::move(Slot_));
  }
  THandles(const THandles&) = delete;
  THandles& operator=(const THandles&) = delete;

  CURL* Easy() const { return Easy_; }
  CURLM* Multi() const { return Multi_; }
  bool Kept() const { return bool(Slot_); }

 private:
  std::shared_ptr<TConnections> Connections_;
  TConnectionSlotPtr Slot_;
  TEasyPtr OwnEasy_;
  TMultiPtr OwnMulti_;
  CURL* Easy_ = nullptr;
  CURLM* Multi_ = nullptr;
};

THop Transfer(const TRequest& Request, const TFetchStop& Stop, const TFetchOptions& Options, qint64 MaxBody,
              QByteArray& Body) {
  THop hop;
  // An empty "Accept:" keeps libcurl's own Accept line off the wire.
  TListPtr headers = MakeHeaderList(Request.Headers + QByteArrayList{"Accept:"});
  const THandles handles(Options.Connections);
  if (!headers || !handles.Easy() || !handles.Multi()) {
    hop.Result = Failed(TFetchFailure::Network, QStringLiteral("out of memory"));
    return hop;
  }
  hop.Proxy = ProxyFor(Request.Scheme, Request.Host, Options.Proxy, Options.ProxyEnvironment);
  const QString& proxy = hop.Proxy;
  const QByteArray proxyText = proxy.toUtf8();
  const QByteArray caFile = Options.CaFile.toLocal8Bit();

  TTransfer transfer;
  CURL* e = handles.Easy();
  CURLM* multi = handles.Multi();
  transfer.Easy = e;
  transfer.MaxBody = std::max<qint64>(MaxBody, 0);
  curl_easy_setopt(e, CURLOPT_CURLU, Request.Url.get());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  // The proxy is the one picked above, and libcurl must not pick another.
  curl_easy_setopt(e, CURLOPT_PROXY, proxyText.constData());
  curl_easy_setopt(e, CURLOPT_NOPROXY, "");
  if (!caFile.isEmpty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer.Error);
  // Redirects are followed by the caller, each hop with a request of its own.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  if (!handles.Kept()) {
    // Nothing to keep it for: the connection and the name's look-up go with the call.
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  }
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<milliseconds::rep>(Options.ConnectTimeout.count(), 1)));
  // A name lookup still running when the fetch is given up is left to finish
  // on its own instead of being waited for.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.MaxBody));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, OnConnected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &transfer);
  if (curl_multi_add_handle(multi, e) != CURLM_OK) {
    hop.Result = Failed(TFetchFailure::Network, QStringLiteral("out of memory"));
    return hop;
  }

  // The transfer is driven here rather than by curl_easy_perform so that the
  // stop flags and the bounds are looked at every slice, not only when
  // libcurl calls back.
  TFetchResult& result = hop.Result;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = Failed(TFetchFailure::Network, QStringLiteral("the transfer failed"));
      break;
    }
    if (running == 0) {
      int queued = 0;
      CURLMsg* message = curl_multi_info_read(multi, &queued);
      const CURLcode code = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
      if (code != CURLE_OK) {
        result = Classify(code, e, transfer, Options, Request, proxy);
        break;
      }
      result = TFetchResult{};
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.HttpStatus);
      char* location = nullptr;
      if (curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        hop.Location = QString::fromUtf8(location);
      curl_off_t retryAfter = 0;
      if (curl_easy_getinfo(e, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
        hop.RetryAfter = std::chrono::seconds(retryAfter);
      break;
    }
    if (Stop.GivenUp()) {
      result = Failed(TFetchFailure::Stopped, QStringLiteral("stopped"));
      break;
    }
    auto wait = kPollSlice;
    if (transfer.Connected) {
      const Clock::time_point now = Clock::now();
      if (transfer.Received - transfer.Mark >= Options.LowSpeedBytes) {
        transfer.Mark = transfer.Received;
        transfer.MarkTime = now;
      }
      const auto idle = std::chrono::duration_cast<milliseconds>(now - transfer.LastData);
      const auto slow = std::chrono::duration_cast<milliseconds>(now - transfer.MarkTime);
      if (idle >= Options.DataTimeout) {
        result = Failed(TFetchFailure::NoAnswer, "no answer within " + DurationText(Options.DataTimeout));
        break;
      }
      if (slow >= Options.LowSpeedWindow) {
        result = Failed(TFetchFailure::TooSlow, "less than " + ByteCountText(Options.LowSpeedBytes) + " arrived in " +
                                                    DurationText(Options.LowSpeedWindow));
        break;
      }
      wait = std::min({wait, Options.DataTimeout - idle, Options.LowSpeedWindow - slow});
    }
    if (curl_multi_poll(multi, nullptr, 0, int(wait.count()) + 1, nullptr) != CURLM_OK) {
      result = Failed(TFetchFailure::Network, QStringLiteral("the transfer failed"));
      break;
    }
  }
  curl_multi_remove_handle(multi, e);
  if (result) Body = std::move(transfer.Body);
  return hop;
}

// One try at URL: every hop of its redirects through the host's gate, judged
// by its status. A refusal comes back as Busy (or final, when its host is
// given up); the body is set only for an answer.
TFetchResult TryOnce(const QString& URL, const TFetchStop& Stop, const TFetchOptions& Options, qint64 MaxBody,
                     TBodyKind Kind, THostGates& Gates, QByteArray& Body) {
  QString url = URL;
  QStringList visited{URL};
  TFetchResult outcome;
  for (int hops = 0;; ++hops) {
    QString why;
    std::optional<TRequest> request = MakeRequest(url, &why);
    if (!request) {
      outcome = Failed(hops == 0 ? TFetchFailure::BadAddress : TFetchFailure::Redirects,
                       hops == 0 ? why : "a redirect to " + url + ": " + why);
      return outcome;
    }
    auto finish = [&](TFetchResult result) {
      result.Address = request->Address;
      result.MovedTo = outcome.MovedTo;
      return result;
    };
    if (Stop.Terminating.load()) return finish(Failed(TFetchFailure::Stopped, QStringLiteral("the program is closing")));
    switch (Gates.Pass(request->Address, url, Stop, &why)) {
      case THostGates::TPass::Open: break;
      case THostGates::TPass::Stopped: return finish(Failed(TFetchFailure::Stopped, QStringLiteral("stopped")));
      case THostGates::TPass::GivenUp: return finish(Failed(TFetchFailure::KeptRefusing, why));
    }
    InitCurlOnce();
    const THostGates::Clock::time_point sentAt = THostGates::Clock::now();
    QByteArray body;
    const THop hop = Transfer(*request, Stop, Options, MaxBody, body);
    if (!hop.Result) return finish(hop.Result);
    const long status = hop.Result.HttpStatus;
    TFetchResult answered = finish(hop.Result);
    switch (StatusKind(status, Kind)) {
      case TStatusKind::Answer:
        Gates.Answered(request->Address);
        Body = std::move(body);
        return answered;
      case TStatusKind::Refusal: {
        const QString givenUp = Gates.Refused(request->Address, url, sentAt, status, hop.RetryAfter);
        answered.Failure = givenUp.isEmpty() ? TFetchFailure::Busy : TFetchFailure::KeptRefusing;
        answered.Reason = givenUp.isEmpty() ? "the site answered " + StatusText(status) : givenUp;
        return answered;
      }
      case TStatusKind::Final: {
        Gates.Answered(request->Address);
        const bool proxyAsks = status == 407;
        answered.Failure = proxyAsks ? TFetchFailure::ProxyRefused : TFetchFailure::Rejected;
        answered.Reason = proxyAsks ? "the proxy " + hop.Proxy + " asks for a password"
                                    : "the site answered " + StatusText(status);
        return answered;
      }
      case TStatusKind::Redirect: break;
    }
    Gates.Answered(request->Address);
    answered.Failure = TFetchFailure::Redirects;
    if (hop.Location.isEmpty()) {
      answered.Reason = "the site answered " + StatusText(status) + " without saying where to";
      return answered;
    }
    if (hops == 0 && IsPermanentRedirect(status) && Origin(hop.Location) != Origin(url))
      outcome.MovedTo = Origin(hop.Location);
    if (visited.contains(hop.Location)) {
      answered.Reason = "the redirects lead in a circle, back to " + hop.Location;
      return answered;
    }
    if (hops >= Options.MaxRedirects) {
      answered.Reason = "more than " + QString::number(Options.MaxRedirects) + " redirects, the last to " + hop.Location;
      return answered;
    }
    visited << hop.Location;
    url = hop.Location;
  }
}

TFetchResult FetchBody(const QString& URL, const TFetchStop& Stop, const TFetchOptions& Options, qint64 MaxBody,
                       TBodyKind Kind, QByteArray& Body) {
  // Without gates of the run's, the fetch keeps its own: its refusals still wait.
  THostGates own(Options.Gate);
  THostGates& gates = Options.Gates ? *Options.Gates : own;
  for (int refusals = 1;; ++refusals) {
    TFetchResult result = TryOnce(URL, Stop, Options, MaxBody, Kind, gates, Body);
    if (result.Failure != TFetchFailure::Busy) return result;
    if (refusals >= Options.Gate.MaxRefusals) {
      result.Failure = TFetchFailure::KeptRefusing;
      result.Reason += " to " + QString::number(refusals) + " tries in a row";
      // A second asking in this run (a stopped search's, the next try of a
      // link) is refused without a request.
      gates.GiveUp(URL, result.Reason);
      return result;
    }
  }
}

}  // namespace

QByteArrayList RequestHeaders(const QString& URL) {
  std::optional<TRequest> request = MakeRequest(URL);
  return request ? request->Headers : QByteArrayList();
}

QString AddressProblem(const QString& URL) {
  QString why;
  return MakeRequest(URL, &why) ? QString() : why;
}

TFetchOptions ProcessFetchOptions() {
  TFetchOptions options;
  options.ProxyEnvironment = TProxyEnvironment::FromProcess();
  // OpenSSL's own variable: a user behind a proxy that signs with its own
  // authority points it at that authority's certificates.
  options.CaFile = QString::fromLocal8Bit(qgetenv("SSL_CERT_FILE"));
  return options;
}

TFetchOptions OptionsForRun(TFetchOptions Options, const TSiteUrls& Site) {
  if (Site.Proxy) Options.Proxy = Site.Proxy;
  Options.Gates = std::make_shared<THostGates>(Options.Gate);
  Options.Connections = std::make_shared<TConnections>();
  return Options;
}

TFetchResult FetchText(const QString& URL, QStringList& Lines, const TFetchStop& Stop, const TFetchOptions& Options) {
  QByteArray body;
  TFetchResult result = FetchBody(URL, Stop, Options, Options.MaxPageBytes, TBodyKind::Page, body);
  if (!result) return result;
  QStringList lines = SplitLines(DecodeText(body), Options.MaxPageLines);
  if (lines.size() > Options.MaxPageLines) {
    result.Failure = TFetchFailure::TooLarge;
    result.Reason = "more than " + QString::number(Options.MaxPageLines) + " lines";
    return result;
  }
  Lines = std::move(lines);
  return result;
}

TFetchResult FetchBytes(const QString& URL, QByteArray& Buffer, const TFetchStop& Stop, const TFetchOptions& Options) {
  return FetchBody(URL, Stop, Options, Options.MaxPictureBytes, TBodyKind::Picture, Buffer);
}

}  // namespace site
