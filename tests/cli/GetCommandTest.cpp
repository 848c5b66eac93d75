// ostrana-get end to end against the fixture site: the command in this process
// (so the race checker sees its threads), and the program itself for Ctrl-C.

#include "cli/GetCommand.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/Account.h"
#include "common/QtPrint.h"
#include "control/BatchList.h"
#include "control/FolderLock.h"
#include "download/DiskLayout.h"
#include "fixture/FixtureSite.h"
#include "fixture/Jpeg.h"

namespace {

// A stream whose text the test reads afterwards, and that can set a stop flag
// once it has been told a given text: a Ctrl-C at a known point of a run.
class TCapture {
 public:
  TCapture() : Stream(fopencookie(this, "w", cookie_io_functions_t{nullptr, &TCapture::Take, nullptr, nullptr})) {}
  ~TCapture() { std::fclose(Stream); }
  QString Text() {
    std::fflush(Stream);
    std::lock_guard lock(Mutex_);
    return QString::fromUtf8(Data_);
  }
  void StopOnceItSays(const QString& said, std::atomic<bool>& stop) {
    std::lock_guard lock(Mutex_);
    Said_ = said.toUtf8();
    SaidFrom_ = Data_.size();  // what was told before does not count
    Stop_ = &stop;
  }
  std::FILE* Stream;

 private:
  // Called on whichever thread writes, the runs' too; the lock keeps the
  // test's reads apart from the writes.
  static ssize_t Take(void* cookie, const char* data, std::size_t size) {
    auto* self = static_cast<TCapture*>(cookie);
    std::lock_guard lock(self->Mutex_);
    self->Data_.append(data, qsizetype(size));
    if (self->Stop_ && self->Data_.indexOf(self->Said_, self->SaidFrom_) >= 0) {
      *self->Stop_ = true;
      self->Stop_ = nullptr;
    }
    return ssize_t(size);
  }

  std::mutex Mutex_;
  QByteArray Data_;
  QByteArray Said_;
  qsizetype SaidFrom_ = 0;
  std::atomic<bool>* Stop_ = nullptr;
};

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class GetCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    fixture::TSiteName name = fixture::MakeSiteName("Sample Name", 2, 4, fixture::MakeJpeg(640, 480), 1001,
                                                    {"1024x768", "1920x1200"});
    name.Pages[1][1].Image.clear();  // the site answers 404 for this one: 1006 at 1024x768
    Site.AddName(name);
    Site.SetNamesIndex({"Sample Name", "Ann Other"});
    WriteSettings(Site.MainSiteUrl());
  }
  // "127.0.0.1:port", as failures name the image host.
  QString ImageHost() const { return Site.ImageHostUrl().mid(7).chopped(1); }
  void WriteSettings(const QString& mainSite) {
    Settings = "[Site]\nMainSiteUrl=" + mainSite.toUtf8() + "\nWallpaperHostUrl=" + Site.WallpaperHostUrl().toUtf8() +
               "\nImageHostUrl=" + Site.ImageHostUrl().toUtf8() +
               "\n\n[Last Session]\nThreads=4\n1024x768=Yes\n1920x1200=No\n";
    QFile f(download::SettingsFilePath(Dir.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Settings);
  }
  // In the test's folder, unless `dir` is given.
  int Run(QStringList args, const QString& dir = {}) {
    args << "--dir" << (dir.isEmpty() ? Dir.path() : dir);
    const cli::TParsedCommand parsed = cli::ParseGetOptions(args, QDir::currentPath());
    EXPECT_TRUE(parsed.Options) << parsed.Error.toStdString();
    if (!parsed.Options) return -1;
    cli::TGetTimings fast;
    fast.Download.FetchPause = std::chrono::milliseconds(1);
    fast.Fetch.DataTimeout = std::chrono::seconds(5);
    // A site that keeps refusing is given up within milliseconds.
    fast.Fetch.Gate = {.BackoffFirst = std::chrono::milliseconds(5), .BackoffCap = std::chrono::milliseconds(20),
                       .MaxRetryAfter = std::chrono::milliseconds(2000), .MaxRefusals = 5};
    fast.Fetch.CaFile = fixture::TLoopbackServer::TestCaFile();
    return cli::RunGetCommand(*parsed.Options, {.Out = Out.Stream, .Err = Err.Stream}, Stop, fast);
  }
  // The site answers "Refused Name"'s first listing page with 503, every time.
  void RefuseName() {
    fixture::TResponse busy;
    busy.Status = 503;
    Site.Server().SetRoute(fixture::TFixtureSite::kMainHost, fixture::TFixtureSite::ListingTarget("refused-name", 1), busy);
  }
  QString File(const QString& size, const QString& id) const {
    return Dir.filePath("Wallpapers/Sample Name/" + size + "/Sample Name (" + id + ").jpg");
  }

  QTemporaryDir Dir;
  fixture::TFixtureSite Site;
  QByteArray Settings;
  TCapture Out, Err;
  std::atomic<bool> Stop{false};
};

TEST_F(GetCommand, DownloadsTheSelectedSizesAndAccountsForEveryWallpaper) {
  EXPECT_EQ(Run({"--json", "Sample Name"}), cli::kExitIncomplete) << Err.Text().toStdString();
  const QJsonObject account = QJsonDocument::fromJson(Out.Text().toUtf8()).object();
  const QJsonObject name = account["names"].toArray().at(0).toObject();
  EXPECT_EQ(name["name"].toString(), "Sample Name");
  EXPECT_EQ(name["found"].toInt(), 4);  // 1024x768 only, as Settings.ini says
  EXPECT_EQ(name["fetched"].toInt(), 3);
  EXPECT_EQ(name["alreadyOnDisk"].toInt(), 0);
  const QJsonObject failure = name["failures"].toArray().at(0).toObject();
  EXPECT_EQ(failure["id"].toString(), "1006");
  EXPECT_EQ(failure["reason"].toString(), ImageHost() + ": the site answered 404 Not Found");
  EXPECT_EQ(account["exitStatus"].toInt(), cli::kExitIncomplete);
  EXPECT_EQ(Read(File("1024x768", "1002")), fixture::MakeJpeg(640, 480));
  EXPECT_FALSE(QFile::exists(File("1920x1200", "1001")));
  EXPECT_TRUE(QFile::exists(Dir.filePath("Wallpapers/Sample Name/Preview.jpg")));
  // The window's file is never written.
  EXPECT_EQ(Read(download::SettingsFilePath(Dir.path())), Settings);
}

TEST_F(GetCommand, PlainLinesSayWhatIsOnDiskAndWhatFailed) {
  EXPECT_EQ(Run({"--sizes", "1920x1200", "Sample Name"}), cli::kExitAllOnDisk);
  EXPECT_TRUE(Out.Text().startsWith("Sample Name: all 4 on disk (0 already there, 4 fetched), 0:0"))
      << Out.Text().toStdString();
  EXPECT_EQ(Out.Text().count('\n'), 1);
  // Quiet: the failure alone, which names its name.
  const qsizetype before = Out.Text().size();
  EXPECT_EQ(Run({"--quiet", "--all-sizes", "Sample Name"}), cli::kExitIncomplete);
  EXPECT_EQ(Out.Text().mid(before),
            "Sample Name: not loaded: 1006 at 1024x768: " + ImageHost() + ": the site answered 404 Not Found\n");
}

TEST_F(GetCommand, ExitStatusesForASiteAwayAFolderInUseAndAnIndexOfNames) {
  {
    const control::TFolderLock other(Dir.path());
    ASSERT_EQ(other.State(), control::TFolderLock::TState::Held);
    EXPECT_EQ(Run({"Sample Name"}), cli::kExitFolderBusy);
    EXPECT_FALSE(QDir(Dir.filePath("Wallpapers")).exists());
  }
  EXPECT_EQ(Run({"--names"}), cli::kExitAllOnDisk);
  EXPECT_EQ(Out.Text(), "Sample Name\nAnn Other\n");
  const qsizetype before = Out.Text().size();

  // Without [Site] the built-in addresses reach no site, and it says how to mend that.
  ASSERT_TRUE(QFile::remove(download::SettingsFilePath(Dir.path())));
  EXPECT_EQ(Run({"--names"}), cli::kExitSiteUnreachable);
  EXPECT_TRUE(Err.Text().contains("No site is configured")) << Err.Text().toStdString();

  WriteSettings(Site.Server().RefusingUrl());
  EXPECT_EQ(Run({"Sample Name"}), cli::kExitSiteUnreachable);
  EXPECT_TRUE(Out.Text().mid(before).startsWith("Sample Name: the site could not be reached: ")) << Out.Text().toStdString();
  EXPECT_EQ(Run({"--names"}), cli::kExitSiteUnreachable);
}

TEST_F(GetCommand, TheBatchIsRecordedAsTheWindowRecordsIt) {
  control::TBatchFile batch(download::BatchFilePath(Dir.path()));
  ASSERT_TRUE(batch.Save({{"Sample Name", "0", "No", true}, {"Ann Other", "0", "No", false}}, control::TBatchSave::FromScratch));
  EXPECT_EQ(Run({"--batch"}), cli::kExitIncomplete);
  EXPECT_EQ(control::LoadBatchFile(download::BatchFilePath(Dir.path())),
            (QList<control::TBatchEntry>{{"Sample Name", "3", "Yes", false}, {"Ann Other", "0", "No", false}}));
}

// The window's message has a line break between its sentences; the command's
// one line has a blank there, and a control character in the folder's name is
// still shown as "?".
TEST_F(GetCommand, AFolderInUseIsSaidOnOneCleanLine) {
  const struct {
    const char* what;
    QString folder;
    QString shown;
  } cases[] = {
      {"a plain folder", "Busy", "Busy"},
      {"a folder named with an escape and a line break", "Busy\x1b[31m\nNow", "Busy?[31m?Now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString dir = Dir.filePath(c.folder);
    ASSERT_TRUE(QDir().mkpath(dir));
    const control::TFolderLock other(dir);
    ASSERT_EQ(other.State(), control::TFolderLock::TState::Held);
    const qsizetype before = Err.Text().size();
    EXPECT_EQ(Run({"Sample Name"}, dir), cli::kExitFolderBusy);
    const QString who = QStringLiteral(" (process %1 on %2)")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QSysInfo::machineHostName());
    EXPECT_EQ(Err.Text().mid(before),
              "ostrana-get: Another copy of the program is already working in the folder \"" + Dir.filePath(c.shown) +
                  "\"" + who +
                  ". Two copies in one folder would overwrite each other's Settings.ini and Batch.ini, so this one "
                  "closes. Use the copy that is open, or start this one in another folder.\n");
  }
}

// A site that keeps refusing or shows a certificate nobody vouches for gave
// no listing page: the status tells a script to try later, and the line says why.
TEST_F(GetCommand, ASiteThatKeepsRefusingOrIsNotTrustedCouldNotBeReached) {
  RefuseName();
  const struct {
    const char* what;
    fixture::TTlsIdentity tls;  // of the main host
    QString name;
    QString said;  // "{host}" is the main host's host:port
  } cases[] = {
      {"503 to every try", fixture::TTlsIdentity::None, "Refused Name",
       "{host}: the site answered 503 Service Unavailable to 5 tries in a row"},
      {"a self-signed certificate", fixture::TTlsIdentity::Untrusted, "Sample Name",
       "the certificate of {host} is not trusted: self-signed certificate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Site.Server().SetTls(fixture::TFixtureSite::kMainHost, c.tls);
    WriteSettings(Site.MainSiteUrl());
    const qsizetype before = Out.Text().size();
    EXPECT_EQ(Run({c.name}), cli::kExitSiteUnreachable) << Err.Text().toStdString();
    const QString said = QString(c.said).replace("{host}", Site.MainSiteUrl().section('/', 2, 2));
    EXPECT_TRUE(Out.Text().mid(before).endsWith(c.name + ": the site could not be reached: " + said + "\n"))
        << Out.Text().mid(before).toStdString();
    EXPECT_FALSE(QDir(Dir.filePath("Wallpapers/" + c.name)).exists());
  }
}

TEST_F(GetCommand, TheBatchKeepsANameTheSiteKeepsRefusingAndRecordsTheNext) {
  RefuseName();
  control::TBatchFile batch(download::BatchFilePath(Dir.path()));
  ASSERT_TRUE(batch.Save({{"Refused Name", "0", "No", true}, {"Sample Name", "0", "No", true}},
                         control::TBatchSave::FromScratch));
  EXPECT_EQ(Run({"--batch"}), cli::kExitSiteUnreachable) << Err.Text().toStdString();
  EXPECT_EQ(control::LoadBatchFile(download::BatchFilePath(Dir.path())),
            (QList<control::TBatchEntry>{{"Refused Name", "0", "No", true}, {"Sample Name", "3", "Yes", false}}));
  EXPECT_TRUE(Out.Text().contains("Refused Name: the site could not be reached: ")) << Out.Text().toStdString();
}

// A stop that comes before the first name or entry leaves all of the work
// undone, and the command says so by its status.
TEST_F(GetCommand, AStopBeforeTheFirstNameOrEntryIsNoSuccess) {
  Stop = true;
  EXPECT_EQ(Run({"--json", "Sample Name"}), cli::kExitIncomplete);
  const QJsonObject account = QJsonDocument::fromJson(Out.Text().toUtf8()).object();
  EXPECT_EQ(account["exitStatus"].toInt(), cli::kExitIncomplete);
  EXPECT_TRUE(account["stopped"].toBool());
  EXPECT_TRUE(account["names"].toArray().isEmpty());
  EXPECT_EQ(account["notStarted"].toArray(), QJsonArray{"Sample Name"});

  control::TBatchFile batch(download::BatchFilePath(Dir.path()));
  const QList<control::TBatchEntry> entries{{"Sample Name", "0", "No", true}};
  ASSERT_TRUE(batch.Save(entries, control::TBatchSave::FromScratch));
  const qsizetype before = Out.Text().size();
  EXPECT_EQ(Run({"--batch"}), cli::kExitIncomplete);
  EXPECT_FALSE(Err.Text().contains("no ticked entry")) << Err.Text().toStdString();
  EXPECT_EQ(Out.Text().mid(before), "not started: Sample Name\n");
  EXPECT_EQ(control::LoadBatchFile(download::BatchFilePath(Dir.path())), entries);
  EXPECT_EQ(Site.Server().ConnectionCount(), 0);
}

// A stop with names or ticked entries still to come: the one under way says
// it was stopped, and those never begun are named on the stream of the end
// lines, quiet or not, and in the JSON.
TEST_F(GetCommand, AStopNamesWhatWasNeverBegun) {
  const QList<control::TBatchEntry> entries{{"Sample Name", "0", "No", true},
                                            {"Unticked", "0", "No", false},
                                            {"Ann Other", "0", "No", true},
                                            {"Third One", "0", "No", true}};
  const QStringList names{"Sample Name", "Ann Other", "Third One"};
  const struct {
    const char* what;
    QStringList args;
    const char* stopAt;  // the stop comes once the end lines' stream says this
    bool firstStopped;   // the stop came inside the first name's run
  } cases[] = {
      {"names, once the first has ended", names, "Sample Name: 3 of 4 on disk", false},
      {"names, inside the first's run", names, "Sample Name: waiting", true},
      {"names, quiet", QStringList{"--quiet"} + names, "Sample Name: not loaded: 1006", false},
      {"names as JSON", QStringList{"--json"} + names, "Sample Name: 3 of 4 on disk", false},
      {"the batch, once the first has ended", {"--batch"}, "Sample Name: 3 of 4 on disk", false},
      {"the batch, inside the first's run", {"--batch"}, "Sample Name: waiting", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(Dir.filePath("Wallpapers")).removeRecursively();
    control::TBatchFile batch(download::BatchFilePath(Dir.path()));
    ASSERT_TRUE(batch.Save(entries, control::TBatchSave::FromScratch));
    // For a stop inside the first name's run, its first try for 1002 is asked to wait.
    const QByteArray target = fixture::TFixtureSite::ImageTarget("sample-name", "1024x768", "1002");
    fixture::TResponse slowDown, image;
    slowDown.Status = 429;
    slowDown.Headers = {{"Retry-After", "1"}};
    image.Body = fixture::MakeJpeg(640, 480);
    if (c.firstStopped)
      Site.Server().SetRouteSequence(fixture::TFixtureSite::kImageHost, target, {slowDown}, image);
    else
      Site.Server().SetRoute(fixture::TFixtureSite::kImageHost, target, image);
    const bool json = c.args.contains("--json");
    TCapture& lines = json ? Err : Out;
    const qsizetype before = lines.Text().size(), jsonBefore = Out.Text().size();
    Stop = false;
    lines.StopOnceItSays(c.stopAt, Stop);

    EXPECT_EQ(Run(c.args), cli::kExitIncomplete) << Err.Text().toStdString();
    const QString said = lines.Text().mid(before);
    EXPECT_TRUE(said.endsWith("not started: Ann Other, Third One\n")) << said.toStdString();
    if (!c.args.contains("--quiet")) {
      EXPECT_EQ(said.contains("Sample Name: stopped"), c.firstStopped) << said.toStdString();
    }
    EXPECT_FALSE(QDir(Dir.filePath("Wallpapers/Ann Other")).exists());
    if (json) {
      const QJsonObject account = QJsonDocument::fromJson(Out.Text().mid(jsonBefore).toUtf8()).object();
      EXPECT_EQ(account["notStarted"].toArray(), (QJsonArray{"Ann Other", "Third One"}));
      EXPECT_TRUE(account["stopped"].toBool());
    }
    if (c.args.contains("--batch")) {
      QList<control::TBatchEntry> after = entries;
      if (!c.firstStopped) after[0] = {"Sample Name", "3", "Yes", false};
      EXPECT_EQ(control::LoadBatchFile(download::BatchFilePath(Dir.path())), after) << said.toStdString();
    }
  }
}

TEST_F(GetCommand, VersionIsOneLine) {
  EXPECT_EQ(Run({"--version"}), cli::kExitAllOnDisk);
  EXPECT_TRUE(Out.Text().startsWith("ostrana-get ")) << Out.Text().toStdString();
  EXPECT_EQ(Out.Text().count('\n'), 1);
}

TEST_F(GetCommand, TheThumbnailPassStoresOneThumbnailPerName) {
  // A folder without AllGirls/ gets one.
  EXPECT_EQ(Run({"--thumbnails"}), cli::kExitAllOnDisk) << Err.Text().toStdString();
  EXPECT_TRUE(QFile::exists(Dir.filePath("AllGirls/Sample Name.jpg")));
  EXPECT_FALSE(QFile::exists(Dir.filePath("AllGirls/Ann Other.jpg")));  // the site lists none for her
}

// The program itself: Ctrl-C stops like Stop, with nothing half written and
// the batch entry under way still ticked.
TEST_F(GetCommand, CtrlCStopsTheRunAndLeavesTheEntryTicked) {
  Site.AddName(fixture::MakeSiteName("Long Run", 1, 40, fixture::MakeJpeg(640, 480), 5001, {"1024x768"}));
  control::TBatchFile batch(download::BatchFilePath(Dir.path()));
  ASSERT_TRUE(batch.Save({{"Long Run", "0", "No", true}}, control::TBatchSave::FromScratch));
  QProcess program;
  program.start(OSTRANA_GET, {"--batch", "--threads", "1", "--dir", Dir.path()});
  ASSERT_TRUE(program.waitForStarted());
  // Once its first wallpaper is on disk, the run is under way.
  const QString first = Dir.filePath("Wallpapers/Long Run/1024x768/Long Run (5001).jpg");
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!QFile::exists(first) && std::chrono::steady_clock::now() < bound) program.waitForFinished(20);
  ASSERT_TRUE(QFile::exists(first));
  ::kill(pid_t(program.processId()), SIGINT);
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), cli::kExitIncomplete) << program.readAllStandardError().toStdString();
  EXPECT_LT(QDir(Dir.filePath("Wallpapers/Long Run/1024x768")).entryList(QDir::Files).size(), 40);
  QDirIterator files(Dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) EXPECT_FALSE(download::IsTemporaryFileName(QFileInfo(files.next()).fileName()));
  EXPECT_TRUE(control::LoadBatchFile(download::BatchFilePath(Dir.path())).value(0).Checked);
}

}  // namespace
