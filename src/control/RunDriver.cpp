#include "control/RunDriver.h"

#include <QFile>
#include <string>
#include <system_error>

#include "download/LoadImages.h"
#include "task/SmartTask.h"

namespace control {

namespace {

const std::string kSearchTask = "FindTask";
std::string WorkerTask(int n) { return "LoadTask" + std::to_string(n); }

QString ThreadProblem(const std::system_error& error) { return QString::fromLocal8Bit(error.what()); }

}  // namespace

void TRunFace::WorkerWaiting(int n, const site::TGateWait& wait) {
  WorkerReport(n, wait.Announce ? QStringList{"Thread #" + QString::number(n) + "  " + wait.Text()} : QStringList{},
               wait.Text());
}

// What a worker tells goes to the face; its write failures stop the run here,
// and its end is the end of its task.
class TRunDriver::TWorkerView : public download::TWorkerHost {
 public:
  explicit TWorkerView(TRunDriver& driver) : Driver_(driver) {}
  void Report(int n, const QStringList& lines, const QString& status) override {
    Driver_.Face_.WorkerReport(n, lines, status);
  }
  void EndLink(int n, const download::TLinkEnd& end) override { Driver_.Face_.LinkEnded(n, end); }
  void Waiting(int n, const site::TGateWait& wait) override { Driver_.Face_.WorkerWaiting(n, wait); }
  void ShowPreview(const QString& id, const QString& path) override { Driver_.Face_.Preview(id, path); }
  void StopForWriteFailure(const download::TWriteResult& failure) override { Driver_.WriteFailed(failure); }
  void AnnounceDone() override {}

 private:
  TRunDriver& Driver_;
};

TRunDriver::TRunDriver(std::shared_ptr<download::TDownloadRun> run, const TRunSettings& settings, TRunIn in,
                       std::shared_ptr<TRunFace> face, task::TTaskManager& tasks,
                       std::shared_ptr<const std::atomic<bool>> terminating)
    : Run_(std::move(run)),
      Site_(settings.Site),
      Threads_(WorkerCount(settings.Threads)),
      In_(in),
      FaceOwner_(std::move(face)),
      Face_(*FaceOwner_),
      Tasks_(tasks),
      Terminating_(std::move(terminating)) {}

void TRunDriver::Start() {
  task::TSmartTask& find = Tasks_.CreateTask(kSearchTask);
  const std::shared_ptr<TRunDriver> self = shared_from_this();
  find.OnExecuteEvent([self](const task::TTaskThread&) { self->Search(); });
  find.OnTerminatedEvent([self](task::TObject*) { self->SearchEnded(); });
  // Stopped, the search still ends the run: its report says it was stopped.
  find.OnStopEvent([self](const task::TTaskThread&) { self->SearchEnded(); });
  try {
    find.Start();
  } catch (const std::system_error& error) {
    // No search will ever end this run, so it ends here, as stopped.
    Face_.Log("ERR: the search could not be started: " + ThreadProblem(error));
    StopAsked_ = true;
    Run_->Stop();
    Report_.Outcome = TSearchOutcome::Stopped;
    End();
  }
}

void TRunDriver::Stop() {
  StopAsked_ = true;
  Run_->Stop();
  Tasks_.StopTask(kSearchTask);
  for (int n = 1; n <= Threads_; ++n) Tasks_.StopTask(WorkerTask(n));
}

bool TRunDriver::StoppedFromOutside() const {
  // The terminating flag ends every fetch at once, so its work may end the
  // run before the driving thread has passed the stop on.
  return StopAsked_ || *Terminating_;
}

void TRunDriver::Search() {
  // The run's own flag: its stop gives up the search's fetch in progress.
  const site::TRunContext context{Run_->Working, *Terminating_, Run_->Fetch, &Run_->Working,
                                  [this](const site::TGateWait& wait) { Face_.SearchWaiting(wait); }};
  site::TDiscovery discovery(context, Site_, Face_.SearchView());
  // The run's own list: a stopped search never writes into a newer run's links.
  discovery.FindImagesTask(Run_->ImageLinks);
  Run_->FirstPage = discovery.FirstPage();
  // The folders are made here rather than on the driving thread: clearing a
  // killed run's leftovers reads a folder of thousands of files, which the
  // window's thread must not wait for. A stop from now on still ends the run
  // before any worker starts.
  if (!Run_->Working || *Terminating_ || !GoesOnToDownload(SearchOutcome(*Run_))) return;
  Folders_ = MakeFolders();
  if (*Folders_) Face_.LinksListed(*Run_);
}

download::TWriteResult TRunDriver::MakeFolders() {
  const download::TWriteResult made = MakeRunFolders(*Run_);
  if (made) Run_->GotPreview = QFile::exists(Run_->PreviewFile());
  return made;
}

bool TRunDriver::GoesOnToDownload(TSearchOutcome outcome) const {
  // A batch goes on to its download phase even when the site lists no
  // wallpaper for the name: its folders are made, and its workers find no
  // link to take. A run of its own ends with its search then.
  return outcome == TSearchOutcome::Links || (In_ == TRunIn::Batch && outcome == TSearchOutcome::NoWallpapers);
}

void TRunDriver::SearchEnded() {
  Report_.FirstPage = Run_->FirstPage;
  Report_.Outcome = StoppedFromOutside() || !Run_->Working ? TSearchOutcome::Stopped : SearchOutcome(*Run_);
  Face_.SearchEnded(*Run_, Report_.Outcome);
  if (!GoesOnToDownload(Report_.Outcome)) return End();
  Run_->ThreadsLeft = Threads_;  // before any worker exists, so no end is counted first
  if (!Folders_) Folders_ = MakeFolders();  // a search that ended early made none
  if (!*Folders_) {
    WriteFailed(*Folders_);
    return End();
  }
  Run_->ProgressPos = 0;
  Face_.DownloadStarting(Threads_);
  StartWorkers(Threads_);
}

void TRunDriver::StartWorkers(int workers) {
  const std::shared_ptr<TRunDriver> self = shared_from_this();
  for (int n = 1; n <= workers; ++n) {
    task::TSmartTask& worker = Tasks_.CreateTask(WorkerTask(n));
    const auto began = std::make_shared<std::atomic<bool>>(false);
    worker.OnExecuteEvent([self, began, n](const task::TTaskThread& thread) {
      *began = true;
      self->Work(n, thread.Active);
    });
    worker.OnTerminatedEvent([self, n](task::TObject*) { self->WorkerEnded(n, true); });
    // A worker stopped before its thread began never runs its body; it has
    // ended all the same, or the run would wait for it forever.
    worker.OnStopEvent([self, began, n](const task::TTaskThread&) { self->WorkerEnded(n, *began); });
    try {
      worker.Start();
    } catch (const std::system_error& error) {
      Face_.Log("Thread #" + QString::number(n) + "  ERR: the thread could not be started: " + ThreadProblem(error));
      WorkerEnded(n, false);
    }
  }
}

void TRunDriver::Work(int n, const std::atomic<bool>& active) {
  TWorkerView view(*this);
  const std::shared_ptr<download::TDownloadRun> run = Run_;
  const std::shared_ptr<const std::atomic<bool>> terminating = Terminating_;
  // A stop of the run gives up a fetch in progress, so Stop ends a run at
  // once even on a server that has gone silent.
  auto fetch = [run, terminating](const QString& url, QByteArray& buffer, const site::TWaitReport& onWait) {
    return site::FetchBytes(url, buffer, site::TFetchStop(*terminating, &run->Working, onWait), run->Fetch);
  };
  download::TWallpaperWorker(*Run_, view, fetch, active, *Terminating_).Run(ShareOf(n, Threads_));
}

void TRunDriver::WorkerEnded(int n, bool ran) {
  Face_.WorkerEnded(n, ran);
  const int left = Run_->CountDown();
  Face_.Log("LEFT THREADS: " + QString::number(left));
  if (left == 0) End();
}

void TRunDriver::WriteFailed(const download::TWriteResult& failure) {
  Run_->Stop();
  {
    std::lock_guard lock(WriteFailureMutex_);
    if (WriteFailure_) return;  // said once per run
    WriteFailure_ = failure;
  }
  Face_.WriteFailed(failure);
}

void TRunDriver::End() {
  if (Ended_) return;
  Ended_ = true;
  Run_->Stop();  // from here on no file changes
  {
    std::lock_guard lock(WriteFailureMutex_);
    if (WriteFailure_) Report_.Problem = "Can not save - " + WriteFailure_->Describe();
    Report_.Stopped = Report_.Outcome == TSearchOutcome::Stopped || StoppedFromOutside() || WriteFailure_.has_value();
  }
  Report_.Found = Run_->FoundCnt;
  Report_.NotLoaded = Run_->NotLoadedCnt;
  Face_.RunEnded(Report_);
}

}  // namespace control
