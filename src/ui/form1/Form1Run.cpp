// The Start/Stop control of a download run, the end-of-run countdown and the
// elapsed-time clock.

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "control/RunCore.h"
#include "download/DiskLayout.h"
#include "download/FileStore.h"
#include "site/Fetch.h"
#include "ui/Platform.h"
#include "ui/TForm1.h"
#include "ui/form1/Form1RunFace.h"
#include "ui/TLabel.h"

namespace ui {

bool TForm1::IsCurrent(const download::TDownloadRun& run) const { return Run.get() == &run && !Terminating; }

void TForm1::Button1Click() {
  if (!Working) {
    StartPath();
    return;
  }
  AddLog("STOPPED by the user");
  StopPath(TRunEnd::Stopped);
}

void TForm1::StartPath() {
  const QString name = NameEdit->currentText();
  // The run's name is fixed here: its workers file under it and its end opens its folder.
  const control::TRunStart start = control::PrepareRun(name, RunSettings());
  LastRefusal_ = start.Refusal;
  switch (start.Refusal) {
    case control::TRunStart::TRefusal::None: break;
    case control::TRunStart::TRefusal::NoName:
    case control::TRunStart::TRefusal::NoSizes: Platform.ShowMessage(start.Problem); return;
    case control::TRunStart::TRefusal::BadFolder:
      AddLog(start.Problem);
      // A batch runs unattended: its log says it, and the batch goes on.
      if (!BatchMode) Platform.ShowMessage("The name \"" + name + "\" can not be used as a folder name.");
      return;
    case control::TRunStart::TRefusal::BadAddress:
      AddLog(start.Problem);
      if (!BatchMode) Platform.ShowMessage(SiteAddressProblem());  // start-up has said it already
      return;
    case control::TRunStart::TRefusal::NoSite:
      AddLog(start.Problem);
      if (!BatchMode) Platform.ShowMessage(start.Problem);
      return;
  }
  if (LoadAllGirlsImg) LoadAllGirlsImg->Stop();

  Run = start.Run;
  Account = control::TNameAccount{};
  Account.Name = name;
  RunStarted_ = std::chrono::steady_clock::now();

  Working = true;
  Button1->setText("Stop");
  Label2->setText("0%");
  Status->setText("Working...");
  // Nothing of the last name's run stays to be taken for this one's.
  Seconds = Minutes = 0;
  Label4->setText("Time: 0 m. 0 s.");
  Found->setText("Found: 0");
  Label3->setText(QString());
  UpdateProgress(0);
  SetPreview(QImage());
  GroupBox1->setEnabled(false);
  NameEdit->setEnabled(false);
  SpinEdit1->setEnabled(false);
  FindWallpapers();
}

void TForm1::FindWallpapers() {
  // In a batch the run makes its name's folders even when the site lists no
  // wallpaper for it.
  const control::TRunIn in = BatchMode ? control::TRunIn::Batch : control::TRunIn::Alone;
  Driver = std::make_shared<control::TRunDriver>(Run, RunSettings(), in, MakeRunFace(*this, Run), *TaskManager,
                                                 TerminatingFlag);
  Driver->Start();
}

namespace {

QString EndCaption(TForm1::TRunEnd end) {
  switch (end) {
    case TForm1::TRunEnd::Finished: return QStringLiteral("Done");
    case TForm1::TRunEnd::Stopped: return QStringLiteral("Stopped");
    case TForm1::TRunEnd::CouldNotSave: return QStringLiteral("Stopped: can not save");
    case TForm1::TRunEnd::NoWallpapers: return QStringLiteral("No Wallpapers Found!!!");
    case TForm1::TRunEnd::Unreachable: return QStringLiteral("Site Not Reachable!!!");
  }
  return {};
}

}  // namespace

void TForm1::StopPath(TRunEnd end) {
  Working = false;
  if (Driver) Driver->Stop();
  TaskManager->StopTasks();
  Button1->setText("Start");
  Status->setText(EndCaption(end));
  // A full bar says the run went to its end; a stopped or failed one stays
  // where its work stood.
  if (end == TRunEnd::Finished || end == TRunEnd::NoWallpapers) {
    Label2->setText("100%");
    UpdateProgress(ProgressMax());
  }
  ShowLauncherProgress();  // gone from the icon once nothing works
  const QString name = NameEdit->currentText();
  GetGirlsList();
  NameEdit->setEditText(name);
  GroupBox1->setEnabled(true);
  NameEdit->setEnabled(true);
  SpinEdit1->setEnabled(true);
  Platform.PlayDoneSound();
}

TForm1::TRunEnd TForm1::EndOf(const control::TRunReport& report) {
  if (!report.Problem.isEmpty()) return TRunEnd::CouldNotSave;
  switch (report.Outcome) {
    case control::TSearchOutcome::Links: return report.Stopped ? TRunEnd::Stopped : TRunEnd::Finished;
    case control::TSearchOutcome::NoWallpapers: return TRunEnd::NoWallpapers;
    case control::TSearchOutcome::Unreachable: return TRunEnd::Unreachable;
    case control::TSearchOutcome::Stopped: return TRunEnd::Stopped;
  }
  return TRunEnd::Stopped;
}

void TForm1::RunEnded(const std::shared_ptr<download::TDownloadRun>& run, const control::TRunReport& report) {
  // A run that a newer one replaced ends nothing.
  if (!IsCurrent(*run)) return;
  const TRunEnd end = EndOf(report);
  // A Stop or a failed write has shown the run's end already.
  if (Working) StopPath(end);
  LogAccount(*run, report.Stopped);
  if (BatchMode) {
    BatchRunEnded(*run, report);
    return;
  }
  switch (end) {
    case TRunEnd::Unreachable:
      // A site that never sent the first listing page is not a name without
      // wallpapers: the user is told which, and why.
      Platform.ShowMessage("The site could not be reached for \"" + run->Name + "\":\n" + run->FirstPage.Describe() +
                           "\n\nCheck the addresses in [Site] of Settings.ini, or try again later.");
      return;
    case TRunEnd::NoWallpapers: return;
    case TRunEnd::Finished:
    case TRunEnd::Stopped:
    case TRunEnd::CouldNotSave: break;
  }
  NotifyRunEnd(*run, report.Stopped);
  if (QDir(run->NameFolder).exists()) OpenOrLog(run->NameFolder);
}

void TForm1::StopForWriteFailure(download::TDownloadRun& run, const download::TWriteResult& failure) {
  if (!IsCurrent(run) || run.WriteFailureShown) return;
  run.WriteFailureShown = true;
  // Every later name would fail the same way, so the batch stops too, and
  // the entry stays ticked for when there is room again.
  if (BatchMode) Button3Click();
  if (Working) StopPath(TRunEnd::CouldNotSave);
  const QString folder = QFileInfo(failure.Path).path();
  AddLog("ERR: Can not save - " + failure.Describe());
  Platform.ShowMessage("Can not write into the folder \"" + folder + "\": " + failure.Reason() +
                       ".\nThe download has been stopped.");
}

void TForm1::LogAccount(const download::TDownloadRun& run, bool stopped) {
  Account.Stopped = stopped;
  Account.SiteUnreachable = control::SearchOutcome(run) == control::TSearchOutcome::Unreachable;
  if (Account.SiteUnreachable) Account.SiteProblem = run.FirstPage.Describe();
  Account.Elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - RunStarted_);
  for (const QString& line : control::AccountLines(Account)) AddLog(line);
}

QString TForm1::SiteAddressProblem() const { return control::SiteAddressProblem(Environment.Site); }

control::TRunSettings TForm1::RunSettings() const {
  // The size boxes stay disabled until the run ends, so its sizes are these.
  return {.Dir = Dir,
          .Site = Environment.Site,
          .Fetch = Environment.Fetch,
          .Timings = Environment.Download,
          .Sizes = ResParams,
          .Threads = SpinEdit1->value()};
}

void TForm1::Timer1Timer() {
  if (Working) {
    if (++Seconds == 60) {
      Seconds = 0;
      ++Minutes;
    }
  } else {
    Timer1->stop();
  }
  Label4->setText("Time: " + QString::number(Minutes) + " m. " + QString::number(Seconds) + " s.");
}

}  // namespace ui
