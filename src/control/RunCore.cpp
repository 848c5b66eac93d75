#include "control/RunCore.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include "control/LastSession.h"
#include "control/RunDriver.h"
#include "download/DiskLayout.h"
#include "download/FileStore.h"
#include "site/Discovery.h"
#include "task/MainThread.h"
#include "task/TaskManager.h"

namespace control {

namespace {

// How often a waiting run looks at its stop flag: a stop ends the fetches in
// progress within the same slice.
constexpr std::chrono::milliseconds kStopSlice{50};
// A task's thread ends right after its end was told; this only bounds a
// thread the system never schedules again.
constexpr std::chrono::seconds kThreadsEnd{10};

// The command's face of a run: every call reaches the observer under one
// lock, so it sees one call at a time.
class THeadlessFace : public TRunFace, private site::TDiscoveryView {
 public:
  explicit THeadlessFace(TRunObserver& observer) : Observer_(observer) {}

  void SetRun(download::TDownloadRun& run) { Run_ = &run; }

  void Log(const QString& line) override {
    std::lock_guard lock(Mutex_);
    Observer_.Log(line);
  }
  site::TDiscoveryView& SearchView() override { return *this; }
  void SearchWaiting(const site::TGateWait& wait) override {
    std::lock_guard lock(Mutex_);
    Observer_.Waiting(wait);
  }
  void WorkerReport(int, const QStringList& lines, const QString&) override {
    std::lock_guard lock(Mutex_);
    for (const QString& line : lines) Observer_.Log(line);
  }
  void WorkerWaiting(int n, const site::TGateWait& wait) override {
    std::lock_guard lock(Mutex_);
    if (wait.Announce) Observer_.Log("Thread #" + QString::number(n) + "  " + wait.Text());
    Observer_.Waiting(wait);
  }
  void LinkEnded(int, const download::TLinkEnd& end) override {
    std::lock_guard lock(Mutex_);
    for (const QString& line : end.Lines) Observer_.Log(line);
    Observer_.LinkEnded(end);
  }
  void WriteFailed(const download::TWriteResult& failure) override { Log("ERR: Can not save - " + failure.Describe()); }
  void SearchEnded(const download::TDownloadRun& run, TSearchOutcome) override {
    std::lock_guard lock(Mutex_);
    Observer_.SearchEnded(static_cast<int>(run.ImageLinks.size()));
  }
  void RunEnded(const TRunReport&) override {}

 private:
  // The search reads and sets its progress as the window's would, and logs.
  QString SearchedName() override { return Run_->Name; }
  void SetStatus(const QString&) override {}
  void SetPercent(const QString&) override {}
  void SetProgressMax(int max) override { Max_ = max; }
  int ProgressMax() override { return Max_; }
  int ProgressPosition() override { return Position_; }
  void UpdateProgress(int position) override { Position_ = position; }
  void AddLog(const QString& line) override {
    Run_->SearchLog << line;
    Log(line);
  }

  TRunObserver& Observer_;
  std::mutex Mutex_;
  download::TDownloadRun* Run_ = nullptr;
  int Max_ = 0, Position_ = 0;
};

}  // namespace

QString SiteAddressProblem(const site::TSiteUrls& site) {
  const QString proxy = site.Proxy.value_or(QString());
  const struct {
    const char* Key;
    const QString& Url;
    QString Reason;
  } addresses[] = {{"MainSiteUrl", site.MainSiteUrl, site::AddressProblem(site.MainSiteUrl)},
                   {"ImageHostUrl", site.ImageHostUrl, site::AddressProblem(site.ImageHostUrl)},
                   {"Proxy", proxy, site::ProxyProblem(proxy)}};
  for (const auto& address : addresses) {
    if (!address.Reason.isEmpty())
      return QStringLiteral("The site address %1=%2 in [Site] of Settings.ini can not be used: %3.")
          .arg(QString::fromLatin1(address.Key), address.Url, address.Reason);
  }
  return {};
}

QString NoSiteNotice(const QString& dir, const site::TSiteUrls& site) {
  // A proxy alone does not make a site.
  site::TSiteUrls builtIn;
  builtIn.Proxy = site.Proxy;
  if (site != builtIn) return {};
  return "No site is configured: the built-in addresses (" + site.MainSiteUrl +
         " and the others) reach no site. Add a [Site] section with MainSiteUrl, "
         "WallpaperHostUrl and ImageHostUrl to " + download::SettingsFilePath(dir) + " to point the program at one.";
}

TRunStart PrepareRun(const QString& name, const TRunSettings& settings) {
  TRunStart start;
  if (name.isEmpty()) {
    start.Refusal = TRunStart::TRefusal::NoName;
    start.Problem = QStringLiteral("Enter Girl's Neme First!!!");
    return start;
  }
  // A run with no size to keep would ask the site for every page and keep nothing.
  if (settings.Sizes.Empty()) {
    start.Refusal = TRunStart::TRefusal::NoSizes;
    start.Problem = QStringLiteral("Tick at least one size first!!!");
    return start;
  }
  // The name becomes a folder under Wallpapers/: one that cannot be a folder
  // name is refused before anything is fetched or written.
  const std::optional<QString> folder = download::NameFolder(settings.Dir, name);
  if (!folder) {
    start.Refusal = TRunStart::TRefusal::BadFolder;
    start.Problem = "ERR: Name can not be used as a folder - " + name;
    return start;
  }
  if (const QString problem = SiteAddressProblem(settings.Site); !problem.isEmpty()) {
    start.Refusal = TRunStart::TRefusal::BadAddress;
    start.Problem = "ERR: " + problem;
    return start;
  }
  if (const QString notice = NoSiteNotice(settings.Dir, settings.Site); !notice.isEmpty()) {
    start.Refusal = TRunStart::TRefusal::NoSite;
    start.Problem = notice;
    return start;
  }
  auto run = std::make_shared<download::TDownloadRun>();
  run->Dir = settings.Dir;
  run->Name = name;
  run->NameFolder = *folder;
  run->ImageHostUrl = settings.Site.ImageHostUrl;
  run->ResParams = settings.Sizes;
  run->Timings = settings.Timings;
  run->Fetch = site::OptionsForRun(settings.Fetch, settings.Site);
  // The search fetches as many listing pages at once as the run has workers.
  run->Fetch.Threads = WorkerCount(settings.Threads);
  start.Run = std::move(run);
  return start;
}

TSearchOutcome SearchOutcome(const download::TDownloadRun& run) {
  if (!run.ImageLinks.isEmpty()) return TSearchOutcome::Links;
  if (run.FirstPage) return TSearchOutcome::NoWallpapers;
  // A site that never sent the first listing page is not a name without wallpapers.
  return run.FirstPage.Failure == site::TFetchFailure::Stopped ? TSearchOutcome::Stopped : TSearchOutcome::Unreachable;
}

int WorkerCount(int threads) { return std::clamp(threads, kMinThreads, kMaxThreads); }

download::TWorkerShare ShareOf(int n, int workers) { return {.Start = n - 1, .TaskCnt = workers, .TaskIDX = n}; }

download::TWriteResult MakeRunFolders(download::TDownloadRun& run) {
  QStringList folders{run.NameFolder};
  for (download::TResolution r : download::FolderOrder()) folders << run.SizeFolder(download::SizeText(r));
  // Only while the run goes on: once it is stopped, a newer run of the name
  // may be writing its own temporary files there.
  const auto removeWhileWorking = [&run](const QString& path) {
    bool removed = false;
    run.WhileWorking([&] { removed = QFile::remove(path); });
    return removed;
  };
  for (const QString& folder : folders) {
    const download::TWriteResult made = download::MakeFolder(folder);
    if (!made) return made;
    // What a killed earlier run left half-written goes first.
    download::RemoveLeftoverTemporaries(folder, removeWhileWorking);
  }
  return {};
}

TRunReport RunName(const QString& name, const TRunSettings& settings, TRunObserver& observer,
                   const std::atomic<bool>& stop, TRunIn in) {
  TRunReport report;
  const TRunStart start = PrepareRun(name, settings);
  if (!start.Run) {
    report.Refusal = start.Refusal;
    report.Problem = start.Problem;
    return report;
  }
  if (!task::IsMainThread()) throw std::logic_error("a run without a window is driven from the main thread");
  const auto face = std::make_shared<THeadlessFace>(observer);
  face->SetRun(*start.Run);
  task::TTaskManager tasks;
  // `stop` outlives the run: this waits for every task of it to end.
  const std::shared_ptr<const std::atomic<bool>> terminating(&stop, [](const std::atomic<bool>*) {});
  const auto driver = std::make_shared<TRunDriver>(start.Run, settings, in, face, tasks, terminating);
  driver->Start();
  bool stopSent = false;
  while (!driver->Ended()) {
    task::PumpUntil([&] { return driver->Ended() || (stop && !stopSent); }, kStopSlice);
    if (stop && !stopSent) {
      driver->Stop();
      stopSent = true;
    }
  }
  // The tasks' threads let go of the driver, its face and the run as they end,
  // after their ends were told; none may still hold them once this returns.
  task::WaitForTaskThreads(kThreadsEnd);
  return driver->Report();
}

TBatchEnd RunBatch(const TRunSettings& settings, TBatchObserver& observer, const std::atomic<bool>& stop) {
  TBatchFile file(download::BatchFilePath(settings.Dir));
  QList<TBatchEntry> entries = file.Load();
  auto save = [&] {
    const download::TWriteResult saved = file.Save(entries, TBatchSave::Update);
    if (!saved) observer.Log("ERR: Can not save - " + saved.Describe());
    return bool(saved);
  };
  // A batch that ends early names what it never began, so no entry goes unmentioned.
  auto tickedFrom = [&](qsizetype first) {
    QStringList names;
    for (qsizetype j = first; j < entries.size(); ++j)
      if (entries[j].Checked) names << entries[j].Name;
    return names;
  };
  TBatchCycle cycle;
  for (qsizetype i = cycle.Next(entries); i >= 0; i = cycle.Next(entries)) {
    if (stop) return {.Stopped = true, .NotStarted = tickedFrom(i)};
    const QString name = entries[i].Name;
    observer.EntryStarted(name);
    const TRunReport report = RunName(name, settings, observer, stop, TRunIn::Batch);
    observer.EntryEnded(name, report);
    // Each save shares the list with the file's memory of it, so every change
    // goes through the list, which then makes a copy of its own.
    switch (cycle.After(entries[i], report)) {
      case TBatchStep::Record:
      case TBatchStep::Untick: break;
      case TBatchStep::PassOver: continue;
      case TBatchStep::End: return {.Stopped = bool(stop), .NotStarted = tickedFrom(i + 1)};
    }
    if (!save()) return {.Saved = false, .NotStarted = tickedFrom(i + 1)};
  }
  return {};
}

}  // namespace control
