// Which proxy a fetch takes: the [Site] key over the environment, the
// environment's variables by scheme, and no_proxy's names and address blocks.

#include <gtest/gtest.h>

#include "common/QtPrint.h"
#include "site/Proxy.h"

namespace {

// The table sets the order ProxyFor follows: a [Site] key, even an empty one, decides alone and
// overrides no_proxy; without it, a no_proxy match means a direct connection; otherwise the
// scheme's own variable is used, then all_proxy.
TEST(Proxy, TheKeyWinsThenTheSchemesVariableThenAllProxyUnlessNoProxyNamesTheHost) {
  // no_proxy mixes a bare name, a leading-dot domain, an address block and an IPv6 address, with
  // and without a blank after the comma; each form gets its own case below.
  const site::TProxyEnvironment env{.HttpProxy = "http://web:3128",
                                    .HttpsProxy = "http://secure:3128",
                                    .AllProxy = "socks5h://all:1080",
                                    .NoProxy = "localhost, .inside.test,10.0.0.0/8,::1"};
  // With no variable for https, an https fetch falls back to all_proxy.
  const site::TProxyEnvironment onlyAll{.AllProxy = "socks5h://all:1080"};
  const struct {
    const char* what;
    QString scheme, host;
    // std::nullopt means the key is absent; an empty string is a key that is set and asks for no
    // proxy.
    std::optional<QString> key;
    site::TProxyEnvironment env;
    QString proxy;
  } cases[] = {
      {"http takes http_proxy", "http", "www.ostrana.test", std::nullopt, env, "http://web:3128"},
      {"https takes https_proxy", "https", "www.ostrana.test", std::nullopt, env, "http://secure:3128"},
      {"all_proxy when the scheme has none", "https", "www.ostrana.test", std::nullopt, onlyAll, "socks5h://all:1080"},
      {"no_proxy names the host", "http", "localhost", std::nullopt, env, ""},
      {"no_proxy's domain covers the names below it", "http", "a.b.inside.test", std::nullopt, env, ""},
      {"and the domain itself", "http", "inside.test", std::nullopt, env, ""},
      {"but not a name that only ends alike", "http", "outside.test", std::nullopt, env, "http://web:3128"},
      {"an address in a no_proxy block", "http", "10.1.2.3", std::nullopt, env, ""},
      {"an address outside it", "http", "11.1.2.3", std::nullopt, env, "http://web:3128"},
      {"an IPv6 address in brackets", "http", "[::1]", std::nullopt, env, ""},
      {"the key wins over the environment", "http", "localhost", QString("http://key:8080"), env, "http://key:8080"},
      {"an empty key means no proxy", "https", "www.ostrana.test", QString(""), env, ""},
      {"nothing set, no proxy", "http", "www.ostrana.test", std::nullopt, {}, ""},
  };
  // An expected empty string means the fetch goes straight to the site.
  for (const auto& c : cases)
    EXPECT_EQ(site::ProxyFor(c.scheme, c.host, c.key, c.env), c.proxy) << c.what;
  // "*" matches every host, while an empty list matches none.
  EXPECT_TRUE(site::NoProxyMatches("*", "anything.test"));
  EXPECT_FALSE(site::NoProxyMatches("", "anything.test"));
}

// ProxyProblem returns an empty string for an address it accepts, and otherwise the text to show;
// an empty address and one without a scheme are both accepted.
TEST(Proxy, AnAddressThatCannotBeAProxyIsSaid) {
  for (const char* good : {"", "http://proxy:3128", "proxy:3128", "socks5h://127.0.0.1:1080", "https://p.test"})
    EXPECT_EQ(site::ProxyProblem(good), "") << good;
  EXPECT_EQ(site::ProxyProblem("ftp://proxy:21"), "not an http://, https:// or socks5h:// address");
  EXPECT_EQ(site::ProxyProblem("http://"), "no host in the address");
}

}  // namespace
