#pragma once
// Turning a person's name into the sorted, duplicate-free list of that
// person's wallpaper links: the first listing page gives the further listing
// pages, every listing page gives wallpaper links. Once the first page has
// named the others, up to the run's thread count of them are fetched at once;
// the view is told one thing at a time.

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

#include "site/RunContext.h"
#include "site/SiteUrls.h"

namespace site {

// The controls the search reads and changes. The main window hands each call
// to the UI thread and waits for it; tests record them.
class TDiscoveryView {
 public:
  virtual ~TDiscoveryView() = default;
  virtual QString SearchedName() = 0;  // the name the run searches for, fixed at its start
  virtual void SetStatus(const QString& Caption) = 0;
  virtual void SetPercent(const QString& Caption) = 0;  // "42%"
  virtual void SetProgressMax(int Max) = 0;
  virtual int ProgressMax() = 0;
  virtual int ProgressPosition() = 0;
  virtual void UpdateProgress(int Position) = 0;
  virtual void AddLog(const QString& Line) = 0;
};

// Position * 100 div Max followed by "%"; Max must be above 0.
QString PercentCaption(qint64 Position, qint64 Max);

// Appends to SL the wallpaper links found on the page at URL ("/" appended
// when missing). Touches no control, so the thumbnail pass calls it too.
// Returns the outcome of the page's fetch.
TFetchResult GetLinks(const QString& URL, QStringList& SL, const TRunContext& Run, const QString& WallpaperHostUrl);

// The log line for a page that could not be fetched after all its tries.
QString PageFailureLine(const QString& URL, const TFetchResult& Result);

// The log line for the site's own pages answered from another address for
// good (Result.MovedTo); empty when they were not.
QString SiteMovedLine(const TFetchResult& Result);

class TDiscovery {
 public:
  TDiscovery(const TRunContext& Run, const TSiteUrls& Urls, TDiscoveryView& View);

  // The search task's body: ImageLinks becomes the links of the name searched for.
  void FindImagesTask(QStringList& ImageLinks);
  // LinkList becomes the links of all listing pages that start from URL, in
  // the pages' order, however they arrive; Run.Fetch.Threads of them are
  // fetched at once. Outside a run (Working false) every page gets one try;
  // once the search is stopped (Alive false) no further page is asked for and
  // those under way give up at once.
  void FindImages(const QString& URL, QStringList& LinkList);
  // Appends to SL the listing pages found on the page at URL and URL itself,
  // then sorts SL and removes its duplicates.
  void GetPages(const QString& URL, QStringList& SL);
  void GetLinks(const QString& URL, QStringList& SL);

  // Whether the first listing page of the last FindImages arrived (at its
  // first or its second asking), and why not: a name the site does not know
  // still has a page, a site that cannot be reached has none.
  const TFetchResult& FirstPage() const { return FirstPage_; }

 private:
  // Logs a page that could not be fetched, once per address and search, and a
  // site that has moved, once per search; a stopped search says nothing more.
  // With ViewMutex_ held.
  void Report(const QString& URL, const TFetchResult& Result);
  // The view, FirstPage_ and what was reported are changed by one page at a time.
  std::mutex ViewMutex_;
  QSet<QString> Reported_;
  bool MovedSaid_ = false;
  TFetchResult FirstPage_;
  QStringList FirstPageLines_;  // the first page as it arrived, for its links
  // The caller's, but every wait the site imposes on the search is logged too.
  TRunContext Run_;
  const TSiteUrls& Urls_;
  TDiscoveryView& View_;
};

}  // namespace site
