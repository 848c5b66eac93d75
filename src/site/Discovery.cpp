#include "site/Discovery.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "site/AtOnce.h"
#include "site/Markup.h"
#include "site/Retry.h"
#include "site/UrlScheme.h"
#include "site/SortUnique.h"
#include "site/Text.h"

namespace site {

namespace {

// A progress bar counts in int; a page of more lines than that shows a full
// bar rather than a wrapped count.
int BarValue(qsizetype Count) {
  return int(std::min<qsizetype>(Count, std::numeric_limits<int>::max()));
}

qint64 Percent(qint64 Position, qint64 Max) { return Position * 100 / Max; }

}  // namespace

QString PercentCaption(qint64 Position, qint64 Max) { return QString::number(Percent(Position, Max)) + u'%'; }

namespace {

void TakeLinks(const QStringList& lines, QStringList& SL, const QString& WallpaperHostUrl) {
  for (const QString& line : lines) {
    if (IsWallpaperLinkLine(line, WallpaperHostUrl)) SL.append(WallpaperLinkEntry(line, WallpaperHostUrl));
  }
}

}  // namespace

TFetchResult GetLinks(const QString& URL, QStringList& SL, const TRunContext& Run, const QString& WallpaperHostUrl) {
  QStringList lines;
  TFetchResult result = DownloadPage(WithTrailingSlash(URL), lines, Run);
  TakeLinks(lines, SL, WallpaperHostUrl);
  return result;
}

QString PageFailureLine(const QString& URL, const TFetchResult& Result) {
  return QStringLiteral("ERR: Can not load page - ") + URL + QStringLiteral(" (") + Result.Describe() + u')';
}

QString SiteMovedLine(const TFetchResult& Result) {
  if (Result.MovedTo.isEmpty()) return {};
  return "the site has moved to " + Result.MovedTo + "; set MainSiteUrl in [Site] of Settings.ini";
}

TDiscovery::TDiscovery(const TRunContext& Run, const TSiteUrls& Urls, TDiscoveryView& View)
    : Run_(Run), Urls_(Urls), View_(View) {
  Run_.OnWait = [this, told = Run.OnWait](const TGateWait& wait) {
    // The search is the run's only work yet; its pages wait together, so one
    // line tells a closing, as the workers' lines do.
    if (wait.Announce) {
      std::lock_guard lock(ViewMutex_);
      View_.AddLog(wait.Text());
    }
    if (told) told(wait);
  };
}

void TDiscovery::FindImagesTask(QStringList& ImageLinks) {
  const QString url = FirstListingPageUrl(Urls_.MainSiteUrl, View_.SearchedName());
  ImageLinks.clear();
  FindImages(url, ImageLinks);
  SortUnique(ImageLinks);
}

void TDiscovery::FindImages(const QString& URL, QStringList& LinkList) {
  LinkList.clear();
  QStringList pages;
  GetPages(URL, pages);
  const int max = BarValue(pages.size());
  {
    std::lock_guard lock(ViewMutex_);
    View_.SetStatus(QStringLiteral("Searching for Wallpapers..."));
    View_.SetProgressMax(max);
    View_.UpdateProgress(0);
    if (max > 0) View_.SetPercent(PercentCaption(0, max));
  }
  const QString first = WithTrailingSlash(URL);
  // Each page's links in a list of its own, joined in the pages' order once
  // all have arrived, so the order they arrive in changes nothing.
  std::vector<QStringList> found(size_t(pages.size()));
  std::atomic<qsizetype> next{0};
  qsizetype arrived = 0;  // under ViewMutex_
  auto visit = [&] {
    for (;;) {
      const qsizetype i = next++;
      if (i >= pages.size()) return;
      // A stopped search starts no page; those under way give up at once.
      if (Run_.Stopped()) return;
      const QString page = WithTrailingSlash(pages[i]);
      // The first page is in hand already when it arrived: asked again, it
      // would cost the search a round trip for the same lines.
      const bool held = FirstPage_ && page.compare(first, Qt::CaseInsensitive) == 0;
      if (held) TakeLinks(FirstPageLines_, found[size_t(i)], Urls_.WallpaperHostUrl);
      const TFetchResult result =
          held ? FirstPage_ : site::GetLinks(page, found[size_t(i)], Run_, Urls_.WallpaperHostUrl);
      std::lock_guard lock(ViewMutex_);
      Report(page, result);
      if (!FirstPage_ && page.compare(first, Qt::CaseInsensitive) == 0) FirstPage_ = result;
      // The bar counts the pages that have arrived; a stopped search shows nothing more.
      const int position = std::min(BarValue(++arrived), max);
      if (!Run_.Stopped()) {
        View_.UpdateProgress(position);
        View_.SetPercent(PercentCaption(position, max));
      }
    }
  };
  RunAtOnce(int(std::min<qsizetype>(std::max(Run_.Fetch.Threads, 1), pages.size())), visit);
  for (QStringList& links : found) LinkList += links;
  // The bar and its caption start the download phase from nothing.
  std::lock_guard lock(ViewMutex_);
  View_.UpdateProgress(0);
  if (max > 0 && !Run_.Stopped()) View_.SetPercent(PercentCaption(0, max));
}

void TDiscovery::GetPages(const QString& URL, QStringList& SL) {
  View_.SetStatus(QStringLiteral("Searching for pages..."));
  const QString url = WithTrailingSlash(URL);
  QStringList& lines = FirstPageLines_;
  FirstPage_ = DownloadPage(url, lines, Run_);
  {
    std::lock_guard lock(ViewMutex_);
    Report(url, FirstPage_);
  }
  // A site that has moved for good links its pages by its new address.
  const QString mainSite = FirstPage_.MovedTo.isEmpty() ? Urls_.MainSiteUrl : FirstPage_.MovedTo;
  const int max = BarValue(lines.size());
  View_.SetProgressMax(max);
  // The caption of a line shows the bar as the previous line left it; the
  // first line's, the bar as the new maximum leaves it.
  int previous = max > 0 ? View_.ProgressPosition() : 0;
  qint64 shownPercent = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (IsListingPageLine(lines[i])) SL.append(ListingPageEntry(lines[i], mainSite));
    // Each hand-off waits for the UI thread, so a long page shows only the
    // lines that move the bar by a percent (and its last line); a stopped
    // search shows nothing more.
    const int position = std::min(BarValue(i), max);
    const bool last = i + 1 == lines.size();
    if (!Run_.Stopped() && (Percent(position, max) != shownPercent || last)) {
      View_.SetPercent(PercentCaption(previous, max));
      View_.UpdateProgress(position);
      shownPercent = Percent(position, max);
    }
    previous = position;
  }
  SL.insert(0, url);
  SortUnique(SL);
  View_.UpdateProgress(0);
}

void TDiscovery::GetLinks(const QString& URL, QStringList& SL) {
  const TFetchResult result = site::GetLinks(URL, SL, Run_, Urls_.WallpaperHostUrl);
  std::lock_guard lock(ViewMutex_);
  Report(WithTrailingSlash(URL), result);
}

void TDiscovery::Report(const QString& URL, const TFetchResult& Result) {
  if (!MovedSaid_ && !Result.MovedTo.isEmpty()) {
    MovedSaid_ = true;
    View_.AddLog(SiteMovedLine(Result));
  }
  if (Result || Result.Failure == TFetchFailure::Stopped || Run_.Stopped() || Run_.Terminating) return;
  if (Reported_.contains(URL)) return;
  Reported_.insert(URL);
  View_.AddLog(PageFailureLine(URL, Result));
}

}  // namespace site
