#pragma once
// Which proxy a fetch goes through, by the conventions libcurl's users expect:
// http_proxy for http (only in lower case, as HTTP_PROXY may be set by a web
// server's CGI), https_proxy or HTTPS_PROXY for https, else all_proxy or
// ALL_PROXY, each passed over for the hosts no_proxy or NO_PROXY names. A
// Proxy= key in [Site] overrides them all, and an empty one means no proxy.
//
// The fetch picks the proxy itself (and tells libcurl exactly that one), so a
// proxy that cannot be reached is said as the proxy's fault, by its address.

#include <QString>
#include <optional>

namespace site {

struct TProxyEnvironment {
  QString HttpProxy{}, HttpsProxy{}, AllProxy{}, NoProxy{};

  // The process's variables; the program reads them once at start-up, and tests
  // pass their own, so a proxy set where the tests run cannot reach them.
  static TProxyEnvironment FromProcess();
  bool operator==(const TProxyEnvironment&) const = default;
};

// The proxy for a request to Host over Scheme ("http" or "https"); empty for
// none. Override, when set, is the [Site] key and wins over the environment.
QString ProxyFor(const QString& Scheme, const QString& Host, const std::optional<QString>& Override,
                 const TProxyEnvironment& Environment);

// Whether a no_proxy list ("localhost,.example.org,10.0.0.0/8", or "*") names
// Host: a name matches itself and every name below it, an address itself or
// the IPv4 or IPv6 block it lies in.
bool NoProxyMatches(const QString& NoProxy, const QString& Host);

// Why a proxy address cannot be used ("not an http:// or socks5h:// address");
// empty when it can. An address without a scheme is an http proxy.
QString ProxyProblem(const QString& Proxy);

}  // namespace site
