#pragma once
// The two one-shot fetches every network access goes through: one HTTP/1.0 GET
// (http or https, directly or through a proxy), with no cookie or header kept
// from one call to the next, so any number of threads may fetch at once.
// Inside a run (options from OptionsForRun) a fetch goes on a connection the
// run keeps open from an earlier fetch to the same host, when there is one,
// and resumes the run's TLS sessions; a kept connection the server has closed
// meanwhile is replaced at once, and that costs no try. Without a run's
// connections every call opens a connection of its own and keeps nothing.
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

#include "site/Connections.h"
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
  // The connections the threads of one run or pass keep and share; none: each
  // fetch opens its own and keeps nothing.
  std::shared_ptr<TConnections> Connections{};
  // The run's thread count: how many listing pages a search, or how many
  // names a thumbnail pass, has under way at once.
  int Threads = 1;
};

// The options as the program starts with them: the process's proxy variables,
// and SSL_CERT_FILE when it names other certificates than the system's.
TFetchOptions ProcessFetchOptions();

// The options one run or pass fetches Site with: its [Site] proxy, when it
// names one, and host gates and kept connections of its own that all its
// threads share. A run ends its connections with Options.Connections->Close(),
// or when the last copy of the options goes.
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
