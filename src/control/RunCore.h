#pragma once
// A download run without a window: the checks before a run starts, the
// search's outcome, the split of the links among the workers, the run's
// folders, and a whole run of one name and a batch of names for the command
// line, driven by the same TRunDriver as the window's runs.

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "control/BatchCycle.h"
#include "control/BatchList.h"
#include "download/DownloadRun.h"
#include "download/LoadImages.h"
#include "download/Resolution.h"
#include "download/WorkerHost.h"
#include "site/Fetch.h"
#include "site/SiteUrls.h"

namespace control {

// What a run is made from, copied when it starts.
struct TRunSettings {
  QString Dir;  // the working folder, without a trailing separator
  site::TSiteUrls Site;
  site::TFetchOptions Fetch;
  download::TDownloadTimings Timings;
  download::TResParams Sizes;
  int Threads = 1;
};

// Why the site's addresses cannot be used at all; empty when they can.
QString SiteAddressProblem(const site::TSiteUrls& site);

// What to tell the user when `site` holds the built-in addresses, which reach
// no site; empty once [Site] of the folder's Settings.ini points elsewhere.
// No run starts on them: a search there could only wait for hosts that are
// not there.
QString NoSiteNotice(const QString& dir, const site::TSiteUrls& site);

// A run of `name` ready to search, or why there can be none.
struct TRunStart {
  std::shared_ptr<download::TDownloadRun> Run;
  enum class TRefusal { None, NoName, NoSizes, BadFolder, BadAddress, NoSite } Refusal = TRefusal::None;
  QString Problem;  // the log's words for a refusal
};
TRunStart PrepareRun(const QString& name, const TRunSettings& settings);

// What the search left for the download phase.
enum class TSearchOutcome {
  Links,         // there is something to download
  NoWallpapers,  // the site answered without a wallpaper link
  Unreachable,   // the first listing page never arrived
  Stopped,       // stopped before it found any
};
TSearchOutcome SearchOutcome(const download::TDownloadRun& run);

// How many workers a run of `threads` threads starts: the thread count as the
// user may set it, whatever a hand-edited file or a test asked for.
int WorkerCount(int threads);

// Worker n (from 1) of `workers` takes every workers-th link from link n - 1.
download::TWorkerShare ShareOf(int n, int workers);

// The name's folder and its size folders, with what an earlier run killed
// half-way left behind removed; the first failure, when one could not be made.
download::TWriteResult MakeRunFolders(download::TDownloadRun& run);

// Called from the run's threads, one call at a time.
class TRunObserver {
 public:
  virtual ~TRunObserver() = default;
  // Every line the window's log would show, in its order per thread.
  virtual void Log(const QString& line) { (void)line; }
  // The site makes the run wait (every waiter says so; the log has the line).
  virtual void Waiting(const site::TGateWait& wait) { (void)wait; }
  // The search has ended with `links` links to go through.
  virtual void SearchEnded(int links) { (void)links; }
  virtual void LinkEnded(const download::TLinkEnd& end) = 0;
};

struct TRunReport {
  TRunStart::TRefusal Refusal = TRunStart::TRefusal::None;
  QString Problem;  // a refusal, or the write failure that stopped the run
  TSearchOutcome Outcome = TSearchOutcome::Links;
  site::TFetchResult FirstPage;
  bool Stopped = false;  // by `stop` or a write failure, before its end
  int Found = 0;         // wallpapers on disk at the end
  int NotLoaded = 0;
};

// Where a run is made: a batch makes a name's folders even when the site
// lists no wallpaper for it, as the window's batch does; a run of its own
// makes none then.
enum class TRunIn { Alone, Batch };

// Runs `name` to its end through a TRunDriver, on the calling thread, which
// must be the main thread: it pumps the task engine's queue meanwhile. `stop`
// (Ctrl-C) ends it as Stop does: the fetches in progress give up at once, and
// once this returns no file changes any more.
TRunReport RunName(const QString& name, const TRunSettings& settings, TRunObserver& observer,
                   const std::atomic<bool>& stop, TRunIn in = TRunIn::Alone);

// The batch as the window's "Start Batch" runs it, on Batch.ini: the ticked
// entries in order; one done is recorded (Found, "Yes", unticked) and saved at
// once; one the site could not be reached for, or that was stopped, stays
// ticked; a name no folder can hold is unticked. A write failure or `stop`
// ends the batch.
class TBatchObserver : public TRunObserver {
 public:
  virtual void EntryStarted(const QString& name) { (void)name; }
  virtual void EntryEnded(const QString& name, const TRunReport& report) = 0;
};
struct TBatchEnd {
  bool Saved = true;            // false when Batch.ini could not be saved (the reason is logged)
  bool Stopped = false;         // `stop` ended it with a ticked entry not yet run to its end
  QStringList NotStarted = {};  // the ticked entries it ended before, in the list's order
};
TBatchEnd RunBatch(const TRunSettings& settings, TBatchObserver& observer, const std::atomic<bool>& stop);

}  // namespace control
