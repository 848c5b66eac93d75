/*
 * Reads and writes the [Last Session] and [Site] sections of an ini file, turning their text into
 * checked values. NumberInRange is the shared parser: it takes only a whole number, optionally
 * signed, and clamps it into range. ReadLastSession uses it for the thread count and reads each
 * size switch with IsYes. ReadSiteUrls fills unset addresses from the defaults and evens out their
 * trailing slashes.
 */
#include "control/LastSession.h"

#include <QRegularExpression>
#include <algorithm>

#include "control/IniYesNo.h"

namespace control {

namespace {

const QString kSection = QStringLiteral("Last Session");

}  // namespace

// Out-of-range numbers clamp rather than fail. With min 1 and max 50, "80" gives 50 and "-3" gives
// 1. A digit string too long for a qlonglong gives min or max by its sign, while "5a" or "" give
// none.
std::optional<int> NumberInRange(const QString& text, int min, int max) {
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  const QString number = text.trimmed();
  if (!wholeNumber.match(number).hasMatch()) return std::nullopt;
  bool fits = false;
  const qlonglong value = number.toLongLong(&fits);
  if (!fits) return number.startsWith(u'-') ? min : max;
  return static_cast<int>(std::clamp<qlonglong>(value, min, max));
}

int ThreadCountFromText(const QString& text) {
  return NumberInRange(text, kMinThreads, kMaxThreads).value_or(kMinThreads);
}

TLastSession ReadLastSession(const TIniFile& ini) {
  TLastSession s;
  s.Name = ini.ReadString(kSection, QStringLiteral("Name"), QString());
  const QString threads = ini.ReadString(kSection, QStringLiteral("Threads"), s.Threads);
  const std::optional<int> count = NumberInRange(threads, kMinThreads, kMaxThreads);
  // Text that is no number is kept as written rather than replaced, so writing the session back
  // keeps it.
  s.Threads = count ? QString::number(*count) : threads;
  s.AllResolutions = IsYes(ini.ReadString(kSection, QStringLiteral("AllResolutions"), YesNo(false)));
  for (download::TResolution r : download::FolderOrder()) {
    // Without a key, only 1024x768 starts ticked.
    const QString fallback = YesNo(r == download::tr1024x768);
    s.Sizes[r] = IsYes(ini.ReadString(kSection, download::SizeText(r), fallback));
  }
  return s;
}

void WriteLastSession(TIniFile& ini, const TLastSession& s) {
  ini.WriteString(kSection, QStringLiteral("Name"), s.Name);
  ini.WriteString(kSection, QStringLiteral("Threads"), s.Threads);
  ini.WriteString(kSection, QStringLiteral("AllResolutions"), YesNo(s.AllResolutions));
  for (download::TResolution r : download::FolderOrder()) ini.WriteString(kSection, download::SizeText(r), YesNo(s.Sizes[r]));
}

site::TSiteUrls ReadSiteUrls(const TIniFile& ini, const site::TSiteUrls& defaults) {
  const QString section = QStringLiteral("Site");
  auto read = [&](const char* key, const QString& fallback) {
    const QString value = ini.ReadString(section, QString::fromLatin1(key), QString()).trimmed();
    return value.isEmpty() ? fallback : value;
  };
  // Hand-edited addresses get the trailing slash each form needs.
  auto withoutSlash = [](QString url) {
    while (url.endsWith(u'/')) url.chop(1);
    return url;
  };
  site::TSiteUrls urls;
  urls.MainSiteUrl = withoutSlash(read("MainSiteUrl", defaults.MainSiteUrl));
  urls.WallpaperHostUrl = withoutSlash(read("WallpaperHostUrl", defaults.WallpaperHostUrl));
  // Any number of trailing slashes on the image host becomes exactly one, while the other two
  // addresses keep none.
  urls.ImageHostUrl = withoutSlash(read("ImageHostUrl", defaults.ImageHostUrl)) + u'/';
  // A key that is there but empty says "no proxy", which is not the same as no key.
  const QString absent = QStringLiteral("\x01");
  const QString proxy = ini.ReadString(section, QStringLiteral("Proxy"), absent);
  urls.Proxy = proxy == absent ? defaults.Proxy : std::optional<QString>(proxy.trimmed());
  return urls;
}

}  // namespace control
