#include "ui/form1/Form1RunFace.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextDocument>
#include <QTreeWidgetItem>
#include <chrono>
#include <mutex>

#include "site/Discovery.h"
#include "ui/LogDocument.h"
#include "ui/PreviewPicture.h"
#include "ui/TForm1.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TListView.h"
#include "task/MainThread.h"
#include "ui/WindowHandOff.h"

namespace ui {

namespace {

class TForm1RunFace : public control::TRunFace, private site::TDiscoveryView {
 public:
  TForm1RunFace(TForm1& form, std::shared_ptr<download::TDownloadRun> run)
      : Form_(form),
        Run_(std::move(run)),
        PreviewSize_(form.Image1->size()),
        LogFont_(form.Log->document()->defaultFont()) {}

  void Log(const QString& line) override {
    Current_.Change([&] { Form_.AddLog(line); });
  }
  site::TDiscoveryView& SearchView() override { return *this; }

  // Within its own run a stopped worker still reports its lines and rows, but
  // no longer moves the bar the Stop filled. A worker does not wait for the
  // window to show them: it goes on with its next link meanwhile, and the
  // engine's queue keeps them in order with the run's end.
  void WorkerReport(int n, const QStringList& lines, const QString& status) override {
    Posted([this, n, lines, status] {
      Form_.AddWorkerLog(lines);
      SetRow(n, status);
    });
  }
  void LinkEnded(int n, const download::TLinkEnd& end) override {
    Posted([this, n, end] {
      Form_.AddWorkerLog(end.Lines);
      SetRow(n, end.Status);
      if (!end.Caption.isEmpty()) {
        Form_.CurrentPath = end.File;
        Form_.Label3->setText(end.Caption);
        // Workers' hand-offs may arrive out of order, so the run's count is read
        // here: never below the worker's own, and the total for the last one shown.
        Form_.Found->setText("Found: " + QString::number(Run_->FoundCnt.load()));
      }
      Form_.Account.Count(end);
      if (!Run_->Working) return;
      Form_.UpdateProgress(end.Position);
      if (Form_.ProgressMax() > 0)
        Form_.Label2->setText(site::PercentCaption(Form_.ProgressPosition(), Form_.ProgressMax()));
    });
  }
  void Preview(const QString& id, const QString& path) override {
    // One picture on its way at a time, and no worker waits for the window to
    // show it: one that finds the last picture not yet shown, or shown a
    // moment ago, goes on without. A decode costs a worker some milliseconds,
    // and at a hundred wallpapers a second no eye follows the pictures.
    {
      const auto now = std::chrono::steady_clock::now();
      std::lock_guard lock(PreviewMutex_);
      if (PreviewOnItsWay_ || now < NextPreviewAt_) return;
      PreviewOnItsWay_ = true;
      NextPreviewAt_ = now + Form_.Environment.PreviewInterval;
    }
    // Decoded here, on the worker, so the UI thread only shows the picture.
    const QImage picture = LoadPreviewPicture(path, PreviewSize_, {.Cancel = Form_.TerminatingFlag.get()});
    Posted([this, id, path, picture] {
      {
        std::lock_guard lock(PreviewMutex_);
        PreviewOnItsWay_ = false;
      }
      if (!download::PreviewShows(id, Form_.CurrentPath)) return;
      Form_.PreviewPath = path;
      TMessage msg{WM_IMAGE_UPDATE, 0, reinterpret_cast<std::intptr_t>(&picture), 0};
      Form_.SendMessage(msg);
    });
  }
  void WriteFailed(const download::TWriteResult& failure) override {
    Current_.Change([&] { Form_.StopForWriteFailure(*Run_, failure); });
  }

  void LinksListed(const download::TDownloadRun& run) override {
    // Read on the driving thread once the search's end reaches it.
    PreparedLog_ = MakeLogDocument(run.ImageLinks + run.SearchLog, LogFont_);
  }
  void DownloadStarting(int workers) override {
    if (Form_.IsCurrent(*Run_)) Form_.LoadWallpapers(Run_, workers, std::move(PreparedLog_));
  }
  void WorkerEnded(int n, bool ran) override { Form_.AnnounceDone(Run_, n, ran); }
  void RunEnded(const control::TRunReport& report) override {
    PreparedLog_.reset();  // here, on the UI thread, whatever thread lets the face go
    Form_.RunEnded(Run_, report);
  }

 private:
  // The search's view. Reads always answer; changes are dropped once the run
  // was stopped or replaced, so the window keeps showing "Stopped" after a
  // Stop, and a newer run's controls stay its own.
  QString SearchedName() override { return Run_->Name; }
  void SetStatus(const QString& caption) override {
    Searching_.Change([&] { Form_.Status->setText(caption); });
  }
  void SetPercent(const QString& caption) override {
    Searching_.Change([&] { Form_.Label2->setText(caption); });
  }
  void SetProgressMax(int max) override {
    Searching_.Change([&] { Form_.SetProgressMax(max); });
  }
  int ProgressMax() override { return Always_.Read<int>([&] { return Form_.ProgressMax(); }); }
  int ProgressPosition() override { return Always_.Read<int>([&] { return Form_.ProgressPosition(); }); }
  void UpdateProgress(int position) override {
    Searching_.Change([&] { Form_.UpdateProgress(position); });
  }
  void AddLog(const QString& line) override {
    Run_->SearchLog << line;
    Searching_.Change([&] { Form_.AddLog(line); });
  }

  // Runs `change` on the UI thread later, while the run is still the current
  // one. The closing flag is asked first: a closed window is not touched. The
  // face outlives the call, as its driver does every call its tasks posted.
  template <typename F>
  void Posted(F change) {
    task::Post([closing = Form_.TerminatingFlag, this, change = std::move(change)] {
      if (!*closing && Form_.IsCurrent(*Run_)) change();
    });
  }

  void SetRow(int n, const QString& status) {
    if (status.isEmpty()) return;
    if (QTreeWidgetItem* row = Form_.ListView3->topLevelItem(n - 1)) row->setText(1, status);
  }

  TForm1& Form_;
  const std::shared_ptr<download::TDownloadRun> Run_;
  const QSize PreviewSize_;  // of Image1, which never changes size
  const QFont LogFont_;
  std::mutex PreviewMutex_;
  bool PreviewOnItsWay_ = false;
  std::chrono::steady_clock::time_point NextPreviewAt_;
  // The log of the download phase, made on the search's thread, then shown
  // or let go on the UI thread.
  std::unique_ptr<QTextDocument> PreparedLog_;
  const TWindowHandOff Current_{[this] { return Form_.IsCurrent(*Run_); }};
  const TWindowHandOff Searching_{[this] { return Form_.IsCurrent(*Run_) && Run_->Working; }};
  const TWindowHandOff Always_{[] { return true; }};
};

}  // namespace

std::shared_ptr<control::TRunFace> MakeRunFace(TForm1& form, std::shared_ptr<download::TDownloadRun> run) {
  return std::make_shared<TForm1RunFace>(form, std::move(run));
}

}  // namespace ui
