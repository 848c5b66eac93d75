#pragma once
// One download run of one name, driven step by step for both faces of the
// program: the search on a task of its own, then the decision what the search
// left (nothing to do, a site that never answered, links), the run's folders,
// the workers as tasks of the engine, their ends counted down, and the run's
// report. The window and the command line only show what it tells them
// (TRunFace); neither decides a step.
//
// Start, Stop and every step between run on the driving thread: the thread the
// task engine reports task ends to (the window's UI thread, or the command's
// main thread while it pumps the queue).

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "control/RunCore.h"
#include "download/DownloadRun.h"
#include "download/WorkerHost.h"
#include "site/Discovery.h"
#include "task/TaskManager.h"

namespace control {

// What a face shows of a run. The calls marked "run threads" come from the
// search's or the workers' threads, several at once: the face hands them to
// its own thread or serialises them.
class TRunFace {
 public:
  virtual ~TRunFace() = default;
  // Any thread: a line of the run's log.
  virtual void Log(const QString& line) = 0;

  // Run threads: the search's progress and lines, and the waits the site imposes on it.
  virtual site::TDiscoveryView& SearchView() = 0;
  virtual void SearchWaiting(const site::TGateWait& wait) { (void)wait; }
  // The search's thread, once its list is final and the run goes on to its
  // download phase: a face may prepare there what it shows of the list, so
  // the driving thread only swaps it in.
  virtual void LinksListed(const download::TDownloadRun& run) { (void)run; }

  // Run threads: worker n (from 1) logs `lines`, then shows `status` in its
  // row when not empty; a link has ended; a wallpaper may feed the preview.
  virtual void WorkerReport(int n, const QStringList& lines, const QString& status) = 0;
  virtual void WorkerWaiting(int n, const site::TGateWait& wait);
  virtual void LinkEnded(int n, const download::TLinkEnd& end) = 0;
  virtual void Preview(const QString& id, const QString& path) { (void)id, (void)path; }
  // Any thread, once per run: a write failed as every later one would (a
  // full disk, a read-only folder); the run has stopped.
  virtual void WriteFailed(const download::TWriteResult& failure) = 0;

  // Driving thread.
  virtual void SearchEnded(const download::TDownloadRun& run, TSearchOutcome outcome) { (void)run, (void)outcome; }
  virtual void DownloadStarting(int workers) { (void)workers; }
  // Worker n has ended; `ran` is false for one stopped before its thread began.
  virtual void WorkerEnded(int n, bool ran) { (void)n, (void)ran; }
  virtual void RunEnded(const TRunReport& report) = 0;
};

class TRunDriver : public std::enable_shared_from_this<TRunDriver> {
 public:
  // `run` as PrepareRun made it. `tasks` makes the run's tasks and outlives
  // them; `terminating` ends every fetch at once (the program closing). The
  // face lives as long as the driver, whose tasks may outlast a newer run.
  TRunDriver(std::shared_ptr<download::TDownloadRun> run, const TRunSettings& settings, TRunIn in,
             std::shared_ptr<TRunFace> face, task::TTaskManager& tasks,
             std::shared_ptr<const std::atomic<bool>> terminating);

  // Begins the search; a search that cannot begin ends the run at once, stopped.
  void Start();
  // Stops the search or the workers; the run still ends by RunEnded, once
  // every task has ended.
  void Stop();
  bool Ended() const { return Ended_; }
  const TRunReport& Report() const { return Report_; }
  const std::shared_ptr<download::TDownloadRun>& Run() const { return Run_; }

 private:
  class TWorkerView;

  void Search();
  bool GoesOnToDownload(TSearchOutcome outcome) const;
  download::TWriteResult MakeFolders();
  void SearchEnded();
  void StartWorkers(int workers);
  void Work(int n, const std::atomic<bool>& active);
  void WorkerEnded(int n, bool ran);
  void WriteFailed(const download::TWriteResult& failure);
  void End();
  bool StoppedFromOutside() const;

  const std::shared_ptr<download::TDownloadRun> Run_;
  const site::TSiteUrls Site_;
  const int Threads_;
  const TRunIn In_;
  const std::shared_ptr<TRunFace> FaceOwner_;
  TRunFace& Face_;
  task::TTaskManager& Tasks_;
  const std::shared_ptr<const std::atomic<bool>> Terminating_;
  TRunReport Report_;
  bool StopAsked_ = false;
  bool Ended_ = false;
  std::mutex WriteFailureMutex_;
  std::optional<download::TWriteResult> WriteFailure_;
  // Made on the search's thread, read on the driving thread after its end.
  std::optional<download::TWriteResult> Folders_;
};

}  // namespace control
