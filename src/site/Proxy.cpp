/*
 * Chooses a request's proxy from an override or from environment values, and tests a host against
 * no_proxy entries. An entry may be a name, "*", or an IPv4 or IPv6 address with an optional
 * prefix length. Addresses are parsed with inet_pton into one 16-byte form with IPv4 in the last
 * four bytes, so a single bitwise prefix compare serves both families. ProxyProblem separately
 * checks whether a proxy address parses as a URL with an accepted scheme and a host.
 */
#include "site/Proxy.h"

#include <arpa/inet.h>

#include <QStringList>
#include <QUrl>
#include <array>
#include <cstdlib>
#include <optional>

namespace site {

namespace {

QString Variable(const char* Name) { return QString::fromLocal8Bit(std::getenv(Name)); }

// The lower-case variable wins when both are set; an empty A falls back to B.
QString FirstSet(const QString& A, const QString& B) { return A.isEmpty() ? B : A; }

// "[::1]" and "::1" are the same host.
QString Bare(QString Host) {
  // Brackets are stripped only when both are present, and the lower-casing makes name compares
  // case-blind.
  if (Host.startsWith(u'[') && Host.endsWith(u']')) Host = Host.mid(1, Host.size() - 2);
  return Host.toLower();
}

// An IPv4 address as the last four bytes of an IPv6 one, so one compare serves both.
struct TAddress {
  std::array<unsigned char, 16> Bytes{};
  int Bits = 0;  // 32 or 128
};

std::optional<TAddress> ParseAddress(const QString& Text) {
  const QByteArray text = Text.toLatin1();
  TAddress a;
  // IPv4 is tried first and written into bytes 12 to 15; the 12 bytes in front stay zero.
  if (inet_pton(AF_INET, text.constData(), a.Bytes.data() + 12) == 1) {
    a.Bits = 32;
    return a;
  }
  if (inet_pton(AF_INET6, text.constData(), a.Bytes.data()) == 1) {
    a.Bits = 128;
    return a;
  }
  return std::nullopt;
}

// Host (an address) lies in Entry: "10.0.0.0/8", "::1" or "127.0.0.1".
bool InBlock(const TAddress& Host, const QString& Entry) {
  const qsizetype slash = Entry.indexOf(u'/');
  // Without a slash, left(-1) keeps the whole entry, and Bare lets "[::1]/128" parse.
  const std::optional<TAddress> block = ParseAddress(Bare(Entry.left(slash)));
  // An IPv4 host never lies in an IPv6 block, nor the other way round.
  if (!block || block->Bits != Host.Bits) return false;
  bool ok = true;
  const int prefix = slash < 0 ? block->Bits : Entry.mid(slash + 1).toInt(&ok);
  if (!ok || prefix < 0 || prefix > block->Bits) return false;
  const int skip = 128 - Host.Bits;  // the zero bytes in front of an IPv4 address
  for (int bit = 0; bit < prefix; ++bit) {
    const int at = skip + bit;
    const int mask = 0x80 >> (at % 8);
    if ((Host.Bytes[size_t(at / 8)] & mask) != (block->Bytes[size_t(at / 8)] & mask)) return false;
  }
  return true;
}

bool EntryMatches(QString Entry, const QString& Host) {
  Entry = Entry.trimmed();
  if (Entry.isEmpty()) return false;
  if (Entry == u"*") return true;
  if (const std::optional<TAddress> address = ParseAddress(Host)) return InBlock(*address, Entry);
  if (Entry.startsWith(u'.')) Entry.remove(0, 1);
  Entry = Entry.toLower();
  return Host == Entry || Host.endsWith(u'.' + Entry);
}

}  // namespace

TProxyEnvironment TProxyEnvironment::FromProcess() {
  return {.HttpProxy = Variable("http_proxy"),
          .HttpsProxy = FirstSet(Variable("https_proxy"), Variable("HTTPS_PROXY")),
          .AllProxy = FirstSet(Variable("all_proxy"), Variable("ALL_PROXY")),
          .NoProxy = FirstSet(Variable("no_proxy"), Variable("NO_PROXY"))};
}

bool NoProxyMatches(const QString& NoProxy, const QString& Host) {
  const QString host = Bare(Host);
  // Empty parts are skipped, and EntryMatches trims each entry, so "a, ,b" names a and b.
  for (const QString& entry : NoProxy.split(u',', Qt::SkipEmptyParts))
    if (EntryMatches(entry, host)) return true;
  return false;
}

QString ProxyFor(const QString& Scheme, const QString& Host, const std::optional<QString>& Override,
                 const TProxyEnvironment& Environment) {
  // Any set override returns here, even an empty one, so no_proxy is never consulted for it.
  if (Override) return Override->trimmed();
  const bool https = Scheme.compare(u"https", Qt::CaseInsensitive) == 0;
  // Any scheme other than https uses HttpProxy, and a per-scheme proxy wins over AllProxy.
  const QString proxy = FirstSet(https ? Environment.HttpsProxy : Environment.HttpProxy, Environment.AllProxy).trimmed();
  if (proxy.isEmpty() || NoProxyMatches(Environment.NoProxy, Host)) return {};
  return proxy;
}

QString ProxyProblem(const QString& Proxy) {
  if (Proxy.trimmed().isEmpty()) return {};
  const QString text = Proxy.trimmed();
  // Text without "://" is parsed as http, so "proxy:3128" passes as an http proxy.
  const QUrl url(text.contains(u"://") ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
  static const QStringList kSchemes{"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
  if (!url.isValid() || !kSchemes.contains(url.scheme().toLower()))
    return QStringLiteral("not an http://, https:// or socks5h:// address");
  if (url.host().isEmpty()) return QStringLiteral("no host in the address");
  return {};
}

}  // namespace site
