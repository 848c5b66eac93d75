// Download runs driven through the main window against the fixture site.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimer>

#include "ui/form1/Form1TestSupport.h"
#include "fixture/Jpeg.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TListView.h"

using namespace form1test;
using Kind = ui::TPlatformCall::TKind;

namespace {

// Keeps, in their original order, the lines that begin with start, so a test can compare a whole
// sequence such as the countdown and not just its presence; an empty start keeps every line.
QStringList Matching(const QStringList& lines, const QString& start) {
  QStringList out;
  for (const QString& l : lines)
    if (l.startsWith(start)) out << l;
  return out;
}

// Reads column 1 of each top-level row in display order; on ListView3 that column holds each
// worker's state, which ends as "Finished!".
QStringList Rows(const ui::TListView& list) {
  QStringList out;
  for (int i = 0; i < list.topLevelItemCount(); ++i) out << list.topLevelItem(i)->text(1);
  return out;
}

// An empty name must show exactly one message and leave the window idle: Working stays false, the
// button still reads Start, Status keeps "Progress", the name field stays enabled and no worker
// thread is alive.
TEST_F(Form1Fixture, AnEmptyNameIsRefusedWithAMessageAndNothingElse) {
  ui::TForm1& form = Open();
  form.NameEdit->setEditText("");
  form.Button1Click();
  ASSERT_EQ(Platform.Count(Kind::ShowMessage), 1);
  EXPECT_EQ(Platform.Calls().back().Text, "Enter Girl's Neme First!!!");
  EXPECT_FALSE(form.Working);
  EXPECT_EQ(form.Button1->text(), "Start");
  EXPECT_EQ(form.Status->text(), "Progress");
  EXPECT_TRUE(form.NameEdit->isEnabled());
  EXPECT_EQ(task::LiveThreadCount(), 0);
}

// Each name is refused on its own press, so three presses give three messages and three log lines
// that quote the name. No connection reaches the site and no Wallpapers folder appears.
TEST_F(Form1Fixture, ANameThatCanNotBeAFolderIsRefusedBeforeAnyRequest) {
  ui::TForm1& form = Open();
  // The third name is 256 copies of 'n'.
  for (const QString& name : {QString(".."), QString("."), QString(256, 'n')}) {
    form.NameEdit->setEditText(name);
    form.Button1Click();
    EXPECT_FALSE(form.Working) << name.toStdString();
    EXPECT_TRUE(LogLines().contains("ERR: Name can not be used as a folder - " + name));
  }
  EXPECT_EQ(Site.Server().ConnectionCount(), 0);
  EXPECT_EQ(Platform.Count(Kind::ShowMessage), 3);
  EXPECT_FALSE(QDir(WorkDir.path() + "/Wallpapers").exists());
}

// The site's slugs allow "/" in a name; on disk the name is still one folder
// and one file name part, so nothing lands outside Wallpapers/ either.
TEST_F(Form1Fixture, ANameWithASlashIsOneFolderAndOneFileNamePart) {
  // Two names share one picture. The second name tries to climb out of Wallpapers/ with "..".
  const QByteArray jpeg = fixture::MakeJpeg(1024, 768, 4);
  Site.AddName(fixture::MakeSiteName("Ann/Bee", 1, 2, jpeg, 1001, {"1024x768"}));
  Site.AddName(fixture::MakeSiteName("../../Out", 1, 1, jpeg, 2001, {"1024x768"}));
  ui::TForm1& form = Open();
  ASSERT_TRUE(RunName("Ann/Bee"));
  // In the folder and file names, the character U+2215 stands in for each "/" of the name, so
  // "Ann/Bee" stays a single path part.
  const QString folder = WorkDir.path() + "/Wallpapers/Ann" + QChar(0x2215) + "Bee";
  EXPECT_EQ(QFile(folder + "/1024x768/Ann" + QChar(0x2215) + "Bee (1001).jpg").size(), jpeg.size());
  EXPECT_EQ(QFile(folder + "/Preview.jpg").size(), jpeg.size());
  // The image request still carries the "/" in its URL path. Only the on-disk name is changed.
  EXPECT_EQ(Site.Server().RequestCount(fixture::TFixtureSite::kImageHost, "/ann/bee/ann/bee-1024x768-1002.jpg"), 1);
  // The last platform call opens the folder under its changed name.
  EXPECT_EQ(Platform.Calls().back().Text, folder);
  // The name field offers the folder as the name it stands for.
  EXPECT_GE(form.NameEdit->findText("Ann/Bee"), 0);

  // Each "/" of "../../Out" is replaced the same way, so the path parts ".." never form.
  ASSERT_TRUE(RunName("../../Out"));
  EXPECT_TRUE(QFile::exists(WorkDir.path() + "/Wallpapers/.." + QChar(0x2215) + ".." + QChar(0x2215) +
                            "Out/1024x768/.." + QChar(0x2215) + ".." + QChar(0x2215) + "Out (2001).jpg"));
  // The working directory holds only Wallpapers afterwards, which shows nothing was written beside
  // or above it.
  EXPECT_EQ(QDir(WorkDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Wallpapers"});
}

// Full run with two sizes enabled and four workers. It checks the window's final state, the files
// on disk, the log, the worker rows and the one chime plus one folder open at the end.
TEST_F(Form1Fixture, ARunDownloadsEveryLinkAndEndsWithOneChimeAndTheFolder) {
  // The worked example's name and link form, with more links and workers than one.
  const QByteArray jpeg = fixture::MakeJpeg(1280, 1024, 3);
  Site.AddName(fixture::MakeSiteName("Sample Name", 2, 5, jpeg, 41237, {"1280x1024", "1024x768"}));
  ui::TForm1& form = Open();
  form.CheckBox3->setChecked(true);  // 1280x1024 as well as the default 1024x768
  // Four workers, so the countdown below runs 3, 2, 1, 0, one line as each worker finishes.
  form.SpinEdit1->setValue(4);
  ASSERT_TRUE(RunName("Sample Name"));

  const QString folder = WorkDir.path() + "/Wallpapers/Sample Name";
  // Ten links are expected for these fixture arguments. "Found" counts all of them, and the bar
  // and the label read full.
  EXPECT_EQ(form.Found->text(), "Found: 10");
  EXPECT_EQ(form.Status->text(), "Done");
  EXPECT_EQ(form.Label2->text(), "100%");
  EXPECT_EQ(form.Progress->value(), form.Progress->maximum());
  EXPECT_TRUE(form.GroupBox1->isEnabled());
  EXPECT_TRUE(form.NameEdit->isEnabled());
  EXPECT_EQ(form.NameEdit->currentText(), "Sample Name");
  // The fixture gives odd ids the second size.
  EXPECT_TRUE(QFile::exists(folder + "/1024x768/Sample Name (41237).jpg"));
  EXPECT_TRUE(QFile::exists(folder + "/1280x1024/Sample Name (41238).jpg"));
  EXPECT_TRUE(QFile::exists(folder + "/Preview.jpg"));
  // Every one of these nine size folders exists afterwards, though only two sizes were enabled and
  // downloaded.
  for (const char* size : {"1024x768", "1152x864", "1280x800", "1280x960", "1280x1024", "1440x900", "1600x1200",
                           "1680x1050", "1920x1200"})
    EXPECT_TRUE(QDir(folder + "/" + size).exists()) << size;

  const QStringList log = LogLines();
  // The download phase's log, made on the search's thread, opens with the
  // links and is written in the page's own font.
  EXPECT_EQ(log.mid(0, form.Run->ImageLinks.size()), form.Run->ImageLinks);
  EXPECT_EQ(form.Log->document()->defaultFont(), form.Log->font());
  // One-digit thread numbers are followed by two spaces and two-digit ones by one space, e.g.
  // "Thread #1  MATCHES" here but "Thread #11 INDEX" in the next test.
  EXPECT_TRUE(log.contains("Thread #1  MATCHES: " + Site.ImageHostUrl() + "sample-name/sample-name-1024x768-41237.jpg"));
  EXPECT_TRUE(log.contains("Thread #1  LOADING... 1024x768 - 41237  TRY # : 1"));
  EXPECT_TRUE(log.contains("Thread #1  LOADING... 1024x768 - 41237  SUCCESSFULL"));
  EXPECT_EQ(Matching(log, "LEFT THREADS: "),
            (QStringList{"LEFT THREADS: 3", "LEFT THREADS: 2", "LEFT THREADS: 1", "LEFT THREADS: 0"}));
  // One row per worker, four in all, each ending "Finished!".
  EXPECT_EQ(Rows(*form.ListView3), QStringList(4, "Finished!"));
  EXPECT_EQ(Platform.Count(Kind::PlayDoneSound), 1);
  ASSERT_EQ(Platform.Count(Kind::Open), 1);
  EXPECT_EQ(Platform.Calls().back().Text, folder);
  EXPECT_TRUE(form.Image1->HasPicture());
}

// With 12 workers and 10 links, workers 11 and 12 find no link. Their indexes 10 and 11 are logged
// against the count 10 as out of range.
TEST_F(Form1Fixture, MoreWorkersThanLinksFinishAtOnceAndEveryCountdownLineComesOnce) {
  Site.AddName(fixture::MakeSiteName("Ten", 1, 10, fixture::MakeJpeg(1024, 768), 100, {"1024x768"}));
  ui::TForm1& form = Open();
  form.SpinEdit1->setValue(12);
  ASSERT_TRUE(RunName("Ten"));
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains("Thread #11 INDEX 10 OUT of Range: 10/10"));
  EXPECT_TRUE(log.contains("Thread #12 INDEX 11 OUT of Range: 11/10"));
  QStringList countdown;
  // The expected countdown is 11 down to 0, twelve lines, one per worker. The equality below also
  // proves that no line is repeated or missing.
  for (int left = 11; left >= 0; --left) countdown << "LEFT THREADS: " + QString::number(left);
  EXPECT_EQ(Matching(log, "LEFT THREADS: "), countdown);
  EXPECT_EQ(form.Found->text(), "Found: 10");
  EXPECT_EQ(Platform.Count(Kind::PlayDoneSound), 1);
}

// Three blanks are not refused as an empty name. The run asks for the listing at
// "/---/wallpapers/", one dash per blank, finds nothing and still chimes once.
TEST_F(Form1Fixture, ANameOfBlanksStartsARunAndANameWithCapitalsAndApostropheKeepsThemInFolders) {
  Site.AddName(fixture::MakeSiteName("Sample O'Name", 1, 2, fixture::MakeJpeg(1024, 768), 500, {"1024x768"}));
  ui::TForm1& form = Open();
  ASSERT_TRUE(RunName("   "));
  EXPECT_EQ(Site.Server().RequestCount(fixture::TFixtureSite::kMainHost, "/---/wallpapers/"), 1);
  EXPECT_EQ(form.Status->text(), "No Wallpapers Found!!!");
  EXPECT_EQ(Platform.Count(Kind::PlayDoneSound), 1);

  // Capitals and the apostrophe survive unchanged into both the folder name and the file name.
  ASSERT_TRUE(RunName("Sample O'Name"));
  EXPECT_TRUE(QFile::exists(WorkDir.path() + "/Wallpapers/Sample O'Name/1024x768/Sample O'Name (500).jpg"));
  EXPECT_EQ(form.Found->text(), "Found: 2");
}

// Neither will change on a retry: one request each, and the log says why.
TEST_F(Form1Fixture, NarrowAndMissingImagesAreAskedForOnceAndLeaveNothingOnDisk) {
  // Three links of one size. Id 300 is a picture 300 wide, id 299 is one pixel narrower, and id
  // 404 has an empty body.
  fixture::TSiteName name{"Edge Cases", "edge-cases", {{{"300", "1024x768", fixture::MakeJpeg(300, 200)},
                                                        {"299", "1024x768", fixture::MakeJpeg(299, 200)},
                                                        {"404", "1024x768", QByteArray()}}}};
  Site.AddName(name);
  ui::TForm1& form = Open();
  // Three workers, so each link gets its own worker.
  form.SpinEdit1->setValue(3);
  ASSERT_TRUE(RunName("Edge Cases"));
  const QString folder = WorkDir.path() + "/Wallpapers/Edge Cases/1024x768/";
  EXPECT_TRUE(QFile::exists(folder + "Edge Cases (300).jpg"));
  // Only the 300-wide picture is saved, so 300 pixels is accepted and 299 is not.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Edge Cases (300).jpg"});
  const auto& server = Site.Server();
  // The image host URL without its first seven characters and its final "/", which is the host
  // part the 404 message quotes.
  const QString imageHost = Site.ImageHostUrl().mid(7).chopped(1);
  EXPECT_TRUE(LogLines().contains("Thread #1  ERR: the picture is 299 pixels wide, less than 300"));
  EXPECT_TRUE(LogLines().contains("Thread #3  ERR: " + imageHost + ": the site answered 404 Not Found"));
  // Both failures are requested exactly once, so neither a narrow picture nor a 404 is retried.
  for (const char* id : {"299", "404"}) {
    EXPECT_EQ(server.RequestCount(fixture::TFixtureSite::kImageHost, fixture::TFixtureSite::ImageTarget("edge-cases", "1024x768", id)), 1) << id;
    EXPECT_TRUE(LogLines().contains(QString("Thread #%1  NOT LOADED: %2edge-cases/edge-cases-1024x768-%3.jpg")
                                        .arg(QString(id) == "299" ? 1 : 3)  // the sorted links: 299, 300, 404
                                        .arg(Site.ImageHostUrl(), id)))
        << id;
  }
  EXPECT_EQ(form.Found->text(), "Found: 1");
  // All three workers end "Finished!", failed links included.
  EXPECT_EQ(Rows(*form.ListView3), QStringList(3, "Finished!"));
}

// Outside batch mode, a name with no links ends at the search. No folder is made and no worker row
// is added.
TEST_F(Form1Fixture, NoLinksEndsTheRunAndOnlyInBatchModeStartsTheWorkersEmpty) {
  ui::TForm1& form = Open();
  form.SpinEdit1->setValue(3);
  ASSERT_TRUE(RunName("Nobody"));
  EXPECT_EQ(form.Status->text(), "No Wallpapers Found!!!");
  EXPECT_FALSE(QDir(WorkDir.path() + "/Wallpapers").exists());
  EXPECT_EQ(form.ListView3->topLevelItemCount(), 0);

  // In batch mode, the same empty result still makes the folder tree and starts the three workers.
  // Worker 1 logs index 0 out of range against a count of 0.
  form.BatchMode = true;
  ASSERT_TRUE(RunName("Nobody"));
  EXPECT_EQ(form.Status->text(), "No Wallpapers Found!!!");
  EXPECT_TRUE(QDir(WorkDir.path() + "/Wallpapers/Nobody/1920x1200").exists());
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains("Thread #1 INDEX 0 OUT of Range: 0/0"));
  EXPECT_EQ(Matching(log, "LEFT THREADS: ").last(), "LEFT THREADS: 0");
  EXPECT_EQ(Rows(*form.ListView3), QStringList(3, "Finished!"));
}

// BatchIDX 1 points at "Batched", the second entry after "Other". The end of the run writes that
// entry's results.
TEST_F(Form1Fixture, InBatchModeTheEndRecordsTheEntryInsteadOfOpeningTheFolder) {
  Site.AddName(fixture::MakeSiteName("Batched", 1, 3, fixture::MakeJpeg(1024, 768), 20, {"1024x768"}));
  ui::TForm1& form = Open();
  form.ListView1->AddItem("Other");
  QTreeWidgetItem* entry = form.ListView1->AddItem("Batched");
  entry->setCheckState(0, Qt::Checked);
  form.ListView1->SetImageIndex(entry, 0);
  form.BatchMode = true;
  form.BatchIDX = 1;
  ASSERT_TRUE(RunName("Batched"));
  // Column 1 receives the link count, column 2 "Yes", the check is cleared and the image index
  // moves from 0 to 1.
  EXPECT_EQ(entry->text(1), "3");
  EXPECT_EQ(entry->text(2), "Yes");
  EXPECT_EQ(entry->checkState(0), Qt::Unchecked);
  EXPECT_EQ(ui::TListView::ImageIndex(entry), 1);
  // The last log line keeps its two trailing spaces.
  EXPECT_EQ(LogLines().last(), "BATCH Mode: ON, Selecting Next Task...  ");
  // Batch mode opens no folder but still chimes once.
  EXPECT_EQ(Platform.Count(Kind::Open), 0);
  EXPECT_EQ(Platform.Count(Kind::PlayDoneSound), 1);
}

TEST_F(Form1Fixture, ASecondRunOfTheSameNameFetchesNoImage) {
  Site.AddName(fixture::MakeSiteName("Again", 1, 6, fixture::MakeJpeg(1024, 768), 700, {"1024x768"}));
  ui::TForm1& form = Open();
  ASSERT_TRUE(RunName("Again"));
  // Only the second run's requests remain in the server log.
  Site.Server().ClearLog();
  ASSERT_TRUE(RunName("Again"));
  // Every file already exists, so the second run sends no request to the image host. It still
  // reaches the listing and finds all six.
  for (const auto& r : Site.Server().Requests()) EXPECT_NE(r.Host, fixture::TFixtureSite::kImageHost) << r.Target.constData();
  EXPECT_EQ(form.Found->text(), "Found: 6");
  // One folder open per run, two in all.
  EXPECT_EQ(Platform.Count(Kind::Open), 2);
}

TEST_F(Form1Fixture, StopDuringTheSearchStartsNoWorkerAndSaysTheRunWasStopped) {
  Site.AddName(fixture::MakeSiteName("Slow", 1, 3, fixture::MakeJpeg(1024, 768), 1, {"1024x768"}));
  fixture::TResponse silent;
  silent.Fault = fixture::TFault::Silent;
  // Only the first listing page is silenced, so the search hangs there. The 300 ms DataTimeout
  // limits how long the fetch can block once stopped.
  Site.Server().SetRoute(fixture::TFixtureSite::kMainHost, fixture::TFixtureSite::ListingTarget("slow", 1), silent);
  Environment.Fetch.DataTimeout = std::chrono::milliseconds(300);
  ui::TForm1& form = Open();
  form.NameEdit->setEditText("Slow");
  form.Button1Click();
  // The second press must land while the search is under way, after the server has seen a
  // connection.
  ASSERT_TRUE(PumpUntil([&] { return Site.Server().ConnectionCount() >= 1; }));
  form.Button1Click();
  // Working is cleared by the press itself, before any thread has ended.
  EXPECT_FALSE(form.Working);
  ASSERT_TRUE(PumpUntil([&] { return task::LiveThreadCount() == 0; }));
  // "Done" and a full bar are for a run that went to its end.
  EXPECT_EQ(form.Status->text(), "Stopped");
  EXPECT_NE(form.Label2->text(), "100%");
  EXPECT_EQ(form.Progress->value(), 0);
  EXPECT_TRUE(LogLines().contains("STOPPED by the user"));
  EXPECT_TRUE(form.GroupBox1->isEnabled() && form.NameEdit->isEnabled() && form.SpinEdit1->isEnabled());
  // No worker row exists, so stopping in the search starts no worker, and no folder was made.
  EXPECT_EQ(form.ListView3->topLevelItemCount(), 0);
  EXPECT_EQ(Platform.Count(Kind::PlayDoneSound), 1);
  EXPECT_FALSE(QDir(WorkDir.path() + "/Wallpapers").exists());
}

// The image host stays silent, so each worker hangs in its first fetch until stopped.
class StalledRun : public Form1Fixture {
 protected:
  // Adds a name whose links take ids from 9000 up. It silences the image host both by fallback and
  // by a route for each link's target, and sets a 500 ms DataTimeout.
  void Stall(const QString& name, int links) {
    Site.AddName(fixture::MakeSiteName(name, 1, links, fixture::MakeJpeg(1024, 768), 9000, {"1024x768"}));
    fixture::TResponse silent;
    silent.Fault = fixture::TFault::Silent;
    Site.Server().SetFallback(fixture::TFixtureSite::kImageHost, silent);
    for (int i = 0; i < links; ++i)
      Site.Server().SetRoute(fixture::TFixtureSite::kImageHost,
                             fixture::TFixtureSite::ImageTarget(fixture::SiteSlug(name), "1024x768", QString::number(9000 + i)),
                             silent);
    Environment.Fetch.DataTimeout = std::chrono::milliseconds(500);
  }
  // Counts image-host requests across the whole server log while pumping events. It returns false
  // if n is never reached, so callers ASSERT on it.
  bool WaitForImageRequests(int n) {
    return PumpUntil([&] {
      int count = 0;
      for (const auto& r : Site.Server().Requests()) count += r.Host == fixture::TFixtureSite::kImageHost;
      return count >= n;
    });
  }
};

TEST_F(StalledRun, StopDuringTheDownloadFinishesEveryWorkerOpensTheFolderOnceAndChimesOnce) {
  Stall("Stuck", 3);
  ui::TForm1& form = Open();
  form.SpinEdit1->setValue(3);
  form.NameEdit->setEditText("Stuck");
  form.Button1Click();
  // Waiting for three image requests makes sure every worker is inside its fetch before the stop.
  ASSERT_TRUE(WaitForImageRequests(3));
  form.Button1Click();
  ASSERT_TRUE(PumpUntil([&] { return task::LiveThreadCount() == 0; }));
  EXPECT_EQ(Rows(*form.ListView3), QStringList(3, "Finished!"));
  const QStringList log = LogLines();
  EXPECT_EQ(Matching(log, "LEFT THREADS: ").last(), "LEFT THREADS: 0");
  // Worker 1 reports its unfetched link once, not once per retry.
  EXPECT_EQ(Matching(log, "Thread #1  NOT LOADED: ").size(), 1);
  EXPECT_EQ(Platform.Count(Kind::PlayDoneSound), 1);
  EXPECT_EQ(Platform.Count(Kind::Open), 1);
  EXPECT_EQ(form.Found->text(), "Found: 0");  // set at Start: nothing of an earlier run stays
  EXPECT_EQ(form.Status->text(), "Stopped");
  // The summary line gives the name, how the run ended and the time as minutes:seconds.
  EXPECT_TRUE(log.contains("Stuck: stopped before any wallpaper was found, 0:00")) << log.join('\n').toStdString();
}

TEST_F(StalledRun, ANewRunIsNotCountedDownByTheLateNoticesOfAStoppedOne) {
  Stall("Stuck", 2);
  // Two seconds is longer than the Fresh run takes, so the stopped run's workers are still blocked
  // when the new run begins.
  Environment.Fetch.DataTimeout = std::chrono::seconds(2);  // the old workers outlive the new run
  Site.AddName(fixture::MakeSiteName("Fresh", 1, 4, fixture::MakeJpeg(1024, 768), 300, {"1024x768"}));
  ui::TForm1& form = Open();
  form.SpinEdit1->setValue(2);
  form.NameEdit->setEditText("Stuck");
  form.Button1Click();
  ASSERT_TRUE(WaitForImageRequests(2));
  form.Button1Click();  // stop: the two workers are still inside their fetch
  ASSERT_TRUE(RunName("Fresh"));

  const QStringList log = LogLines();
  // Only the two Fresh workers count down. Notices from the stopped run's workers would add extra
  // lines to this list.
  EXPECT_EQ(Matching(log, "LEFT THREADS: "), (QStringList{"LEFT THREADS: 1", "LEFT THREADS: 0"}));
  // No "NOT LOADED" line from worker 1 appears, from either run.
  EXPECT_EQ(Matching(log, "Thread #1  NOT LOADED"), QStringList());
  EXPECT_EQ(form.Found->text(), "Found: 4");
  EXPECT_FALSE(QDir(WorkDir.path() + "/Wallpapers/Stuck/1024x768").entryList(QDir::Files).size() > 0);
  // Only the current run's end opens a folder; the replaced run ends nothing.
  ASSERT_EQ(Platform.Count(Kind::Open), 1);
  EXPECT_EQ(Platform.Calls().back().Text, WorkDir.path() + "/Wallpapers/Fresh");
}

// StalledRun without Stall: the image host answers normally. One worker fetches all four links.
TEST_F(StalledRun, TheRunsNameIsFixedWhenStartIsPressed) {
  Site.AddName(fixture::MakeSiteName("First", 1, 4, fixture::MakeJpeg(1024, 768), 10, {"1024x768"}));
  ui::TForm1& form = Open();
  form.SpinEdit1->setValue(1);
  form.NameEdit->setEditText("First");
  form.Button1Click();
  // As a pick in the batch list would do while the run goes on.
  form.NameEdit->setEditText("Other");
  ASSERT_TRUE(PumpUntil([&] { return !form.Working && task::LiveThreadCount() == 0; }));
  // All four files land under First, and no Other folder is made.
  EXPECT_EQ(QDir(WorkDir.path() + "/Wallpapers/First/1024x768").entryList(QDir::Files).size(), 4);
  EXPECT_FALSE(QDir(WorkDir.path() + "/Wallpapers/Other").exists());
  ASSERT_EQ(Platform.Count(Kind::Open), 1);
  EXPECT_EQ(Platform.Calls().back().Text, WorkDir.path() + "/Wallpapers/First");
}

TEST_F(StalledRun, StartAndStopPressedAgainAndAgainNeverCrashHangOrMiscount) {
  Stall("Stuck", 3);
  ui::TForm1& form = Open();
  form.SpinEdit1->setValue(3);
  form.NameEdit->setEditText("Stuck");
  // Each pair of presses starts and then stops a run. Processing events and CheckSynchronize
  // between presses let queued notices run in between.
  for (int i = 0; i < 40; ++i) {
    form.Button1Click();
    QCoreApplication::processEvents();
    task::CheckSynchronize();
  }
  // An even number of presses: the last one stopped.
  EXPECT_FALSE(form.Working);
  ASSERT_TRUE(PumpUntil([&] { return task::LiveThreadCount() == 0; }));
  EXPECT_EQ(form.Button1->text(), "Start");
  EXPECT_TRUE(form.NameEdit->isEnabled());
  // One chime per stop: 40 presses give 20 stops.
  EXPECT_EQ(Platform.Count(Kind::PlayDoneSound), 20);
  // A clean run after all of that counts down exactly once per worker.
  Site.AddName(fixture::MakeSiteName("Fresh", 1, 3, fixture::MakeJpeg(1024, 768), 300, {"1024x768"}));
  ASSERT_TRUE(RunName("Fresh"));
  // Three workers give exactly three countdown lines. Nothing left over from the forty presses
  // adds to or takes from the count.
  EXPECT_EQ(Matching(LogLines(), "LEFT THREADS: "),
            (QStringList{"LEFT THREADS: 2", "LEFT THREADS: 1", "LEFT THREADS: 0"}));
}

TEST_F(StalledRun, ClosingTheWindowDuringARunEndsEveryThreadWithoutWaitingForTheServer) {
  Stall("Stuck", 50);
  // The 90 s DataTimeout is far above the test's run time, so the count check below shows shutdown
  // does not wait for the fetches to time out.
  Environment.Fetch.DataTimeout = std::chrono::seconds(90);
  ui::TForm1& form = Open();
  form.SpinEdit1->setValue(50);
  form.NameEdit->setEditText("Stuck");
  form.Button1Click();
  ASSERT_TRUE(WaitForImageRequests(50));
  Form.reset();  // the window's destruction: shut-down
  EXPECT_EQ(task::LiveThreadCount(), 0);
  // Settings are still written during the window's destruction.
  EXPECT_TRUE(QFile::exists(WorkDir.path() + "/Settings.ini"));
}

// Drives Timer1Timer by hand. At 58 s two ticks give 59 s, then roll over to 1 m 0 s. Once Working
// is false, the next tick leaves the label alone and stops the timer.
TEST_F(Form1Fixture, TheClockCountsWhileWorkingAndStopsAtTheFirstTickAfter) {
  ui::TForm1& form = Open();
  form.Working = true;
  form.Minutes = 0;
  form.Seconds = 58;
  form.Timer1->start();
  form.Timer1Timer();
  EXPECT_EQ(form.Label4->text(), "Time: 0 m. 59 s.");
  form.Timer1Timer();
  EXPECT_EQ(form.Label4->text(), "Time: 1 m. 0 s.");
  form.Working = false;
  form.Timer1Timer();
  EXPECT_EQ(form.Label4->text(), "Time: 1 m. 0 s.");
  EXPECT_FALSE(form.Timer1->isActive());
}

TEST_F(Form1Fixture, ThePreviewOpensCurrentPathAndShowsTheMagnifierOnHover) {
  ui::TForm1& form = Open();
  EXPECT_FALSE(form.Image10->isVisible());
  ASSERT_EQ(form.CurrentPath, WorkDir.path());
  // Left opens CurrentPath, right shows it selected and middle does nothing, so exactly two
  // platform calls follow.
  form.Image1MouseDown(Qt::LeftButton);
  form.Image1MouseDown(Qt::RightButton);
  form.Image1MouseDown(Qt::MiddleButton);
  const auto calls = Platform.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Kind, Kind::Open);
  EXPECT_EQ(calls[0].Text, WorkDir.path());
  EXPECT_EQ(calls[1].Kind, Kind::ShowSelected);
  EXPECT_EQ(calls[1].Text, WorkDir.path());
  // The window must be shown first, or Image10 could not report itself visible on hover.
  form.show();
  emit form.Image1->MouseEnter();
  EXPECT_TRUE(form.Image10->isVisible());
  emit form.Image1->MouseLeave();
  EXPECT_FALSE(form.Image10->isVisible());
}

}  // namespace

// A name without wallpapers after one with: nothing of the first run stays on
// screen to be taken for the second's, and the log says how each ended.
TEST_F(Form1Fixture, ANameWithoutWallpapersShowsNothingOfTheRunBefore) {
  // Outside the anonymous namespace, unlike the tests above.
  Site.AddName(fixture::MakeSiteName("Has Some", 1, 2, fixture::MakeJpeg(1024, 768), 700, {"1024x768"}));
  ui::TForm1& form = Open();
  ASSERT_TRUE(RunName("Has Some"));
  // Pumps until the preview holds a picture, so there is something for the next run to clear.
  ASSERT_TRUE(PumpUntil([&] { return form.Image1->HasPicture(); }));
  EXPECT_EQ(form.Found->text(), "Found: 2");
  // Set by hand so that the reset to 0 m 0 s below is visible.
  form.Seconds = 7;  // as if the run had taken a while
  form.Label4->setText("Time: 0 m. 7 s.");
  ASSERT_TRUE(RunName("Nobody Here"));
  EXPECT_EQ(form.Status->text(), "No Wallpapers Found!!!");
  // Found, the clock label and the preview are all reset, though this run found nothing.
  EXPECT_EQ(form.Found->text(), "Found: 0");
  EXPECT_EQ(form.Label4->text(), "Time: 0 m. 0 s.");
  EXPECT_FALSE(form.Image1->HasPicture());
  const QStringList log = LogLines();
  // The log's summary line for a run without wallpapers, in the same name, outcome, m:ss form as
  // the stopped one.
  EXPECT_TRUE(log.contains("Nobody Here: no wallpapers found, 0:00")) << log.join('\n').toStdString();
}
