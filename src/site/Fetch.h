#pragma once
// The two one-shot fetches every network access goes through: one HTTP/1.0 GET
// over a connection of its own (http or https, directly or through a proxy),
// with nothing (connection, cookies, DNS cache, headers) kept from one call to
// the next, so any number of threads may fetch at once.
//
// The status decides what a body is worth: a 5xx or 429 is a refusal, tried
// again once the host's gate opens, up to a bound; a redirect is followed (at
// most five hops, between http and https only) with the program's own request
// at every hop; the site's 404 page is a page, but a picture's 404 is final.
//
// Every fetch ends: connecting, each wait for data and a transfer that only
// trickles are bounded, and it gives up within one poll slice once the program
// closes or the work it serves is stopped. Bodies have caps that fit what the
// site serves, so fifty workers, a search and the thumbnail pass together stay
// near 1 GiB whatever a hostile server sends.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "site/FetchResult.h"
#include "site/FetchStop.h"
#include "site/HostGate.h"
#include "site/Proxy.h"
#include "site/SiteUrls.h"

namespace site {

inline constexpr std::chrono::milliseconds kConnectTimeout{90000};
inline constexpr std::chrono::milliseconds kDataTimeout{90000};
// A transfer must deliver at least this much in every stretch of this long:
// a server that sends a byte now and then would hold a worker forever.
inline constexpr qint64 kLowSpeedBytes = 1024;
inline constexpr std::chrono::milliseconds kLowSpeedWindow{90000};
// Listing pages are tens of KiB and the index of all names a few MiB.
inline constexpr qint64 kMaxPageBytes = qint64(8) * 1024 * 1024;
// A line list costs far more than its bytes; no page of the site comes near this.
inline constexpr qsizetype kMaxPageLines = qsizetype(1) << 20;
// Wallpapers are a few hundred KiB; the largest sizes stay far below this.
inline constexpr qint64 kMaxPictureBytes = qint64(16) * 1024 * 1024;
inline constexpr int kMaxRedirects = 5;

struct TFetchOptions {
  std::chrono::milliseconds ConnectTimeout = kConnectTimeout;  // name lookup and TCP connect
  std::chrono::milliseconds DataTimeout = kDataTimeout;        // each wait for data once connected
  qint64 LowSpeedBytes = kLowSpeedBytes;
  std::chrono::milliseconds LowSpeedWindow = kLowSpeedWindow;
  qint64 MaxPageBytes = kMaxPageBytes;        // FetchText
  qsizetype MaxPageLines = kMaxPageLines;     // FetchText
  qint64 MaxPictureBytes = kMaxPictureBytes;  // FetchBytes
  int MaxRedirects = kMaxRedirects;
  // Refusals: how long to wait, and when to give up.
  TGatePolicy Gate{};
  // The gates the fetch passes, shared by the threads of one run or pass; none:
  // each fetch keeps its own, and waits only for its own refusals.
  std::shared_ptr<THostGates> Gates{};
  // [Site] Proxy=: nothing set, the environment's proxies; empty, no proxy.
  std::optional<QString> Proxy{};
  TProxyEnvironment ProxyEnvironment{};
  // The certificates an https host must chain to; empty: the system's store.
  QString CaFile{};
};

// The options as the program starts with them: the process's proxy variables,
// and SSL_CERT_FILE when it names other certificates than the system's.
TFetchOptions ProcessFetchOptions();

// The options one run or pass fetches Site with: its [Site] proxy, when it
// names one, and host gates of its own that all its threads share.
TFetchOptions OptionsForRun(TFetchOptions Options, const TSiteUrls& Site);

// The header lines sent after the request line, in their order; empty when URL
// is not an http or https URL with a host.
QByteArrayList RequestHeaders(const QString& URL);

// Why URL can never be fetched ("not an http or https address"); empty when it can.
QString AddressProblem(const QString& URL);

// On success Lines holds the decoded body, one entry per line; on failure
// Lines is untouched.
TFetchResult FetchText(const QString& URL, QStringList& Lines, const TFetchStop& Stop,
                       const TFetchOptions& Options = {});

// On success Buffer holds exactly the body; on failure it is untouched.
TFetchResult FetchBytes(const QString& URL, QByteArray& Buffer, const TFetchStop& Stop,
                        const TFetchOptions& Options = {});

}  // namespace site
