#pragma once
// What became of one fetch: fetched, or why not, in words a user can act on.
// Some failures can never succeed on a retry (an address that cannot be sent,
// a body over its cap, a status that cannot change, an untrusted certificate);
// the retry loops give up on those at once.

#include <QString>

namespace site {

enum class TFetchFailure {
  None,
  BadAddress,    // not an http or https address with a host, or a blank or control character in it
  NotResolved,   // the host name was not found
  Refused,       // nothing listens there, or the network is unreachable
  NoAnswer,      // nothing arrived within the wait bound (connecting or waiting for data)
  TooSlow,       // less than the floor arrived within the low-speed window
  TooLarge,      // the body, or the length it announced, is over the cap
  CutOff,        // the connection ended before the whole answer had arrived
  Network,       // any other failure of the transfer
  Stopped,       // given up because the program closes or its work was stopped
  Busy,          // the site answered 5xx or 429: it is busy or asks to slow down
  KeptRefusing,  // the site refused every try, or asked for a wait beyond the bound
  Rejected,      // a status no retry can change: 403, 410, a picture's 404
  Redirects,     // too many redirects, a loop, or a redirect to no http address
  Certificate,   // the host's certificate is not trusted
  ProxyDown,     // the proxy could not be reached
  ProxyRefused,  // the proxy refused to carry the request
};

struct TFetchResult {
  TFetchFailure Failure = TFetchFailure::None;
  QString Address;  // "host:port" of the URL, when it has one
  QString Reason;   // what went wrong, e.g. "connection refused"; empty on success
  long HttpStatus = 0;  // of a fetch that got an answer: 200, or 404 for the site's error page
  // Where the site's address now leads, when it answered with a permanent
  // redirect to another scheme, host or port ("https://www.example.org").
  QString MovedTo{};

  explicit operator bool() const { return Failure == TFetchFailure::None; }
  // Trying again cannot help.
  bool IsFinal() const {
    switch (Failure) {
      case TFetchFailure::BadAddress:
      case TFetchFailure::TooLarge:
      case TFetchFailure::KeptRefusing:
      case TFetchFailure::Rejected:
      case TFetchFailure::Redirects:
      case TFetchFailure::Certificate:
      case TFetchFailure::ProxyRefused: return true;
      default: return false;
    }
  }
  // "127.0.0.1:8080: connection refused", or the reason alone without an
  // address or when it names its own (a certificate's host, a proxy).
  QString Describe() const {
    const bool ownAddress = Failure == TFetchFailure::Certificate || Failure == TFetchFailure::ProxyDown ||
                            Failure == TFetchFailure::ProxyRefused;
    return Address.isEmpty() || ownAddress ? Reason : Address + QStringLiteral(": ") + Reason;
  }
};

}  // namespace site
