// A whole run without a window, against the fixture site: many workers on one
// run (the race checker's case), a site that cannot be reached, a stop in the
// middle, the batch on Batch.ini, and a site of today that refuses, asks to
// wait, has moved to https or is reached only through a proxy.

#include "control/RunCore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <optional>

#include "common/QtPrint.h"
#include "control/BatchEntryPrint.h"
#include "control/BatchList.h"
#include "download/DiskLayout.h"
#include "download/FileStore.h"
#include "fixture/FixtureSite.h"
#include "fixture/ForwardProxy.h"
#include "fixture/Jpeg.h"

namespace {

using namespace std::chrono_literals;
using download::TLinkOutcome;
using fixture::TFixtureSite;
using fixture::TResponse;
using fixture::TTlsIdentity;

TResponse Answer(int status, QList<QPair<QByteArray, QByteArray>> headers = {}) {
  TResponse r;
  r.Status = status;
  r.Headers = std::move(headers);
  r.Body = "<html>busy</html>";
  return r;
}

// Refusals wait milliseconds, so a site that keeps refusing is given up at
// once; https hosts are trusted when the test CA signed them.
site::TFetchOptions FastFetch() {
  site::TFetchOptions options;
  options.DataTimeout = 5s;
  options.Gate = {.BackoffFirst = 5ms, .BackoffCap = 20ms, .MaxRetryAfter = 2000ms, .MaxRefusals = 5};
  options.CaFile = fixture::TLoopbackServer::TestCaFile();
  return options;
}

int Count(const QStringList& lines, const QString& line) { return int(lines.count(line)); }

struct TRecorder : control::TBatchObserver {
  QStringList Lines;
  std::map<TLinkOutcome, int> Outcomes;
  std::map<QString, QString> Failed;  // id: why
  QStringList Started;
  std::map<QString, control::TRunReport> Reports;
  std::atomic<bool>* StopAfterFirstLink = nullptr;

  void Log(const QString& line) override { Lines << line; }
  void LinkEnded(const download::TLinkEnd& end) override {
    ++Outcomes[end.Outcome];
    if (end.Outcome == TLinkOutcome::Failed) Failed[end.Id] = end.Reason;
    if (StopAfterFirstLink) *StopAfterFirstLink = true;
  }
  void EntryStarted(const QString& name) override { Started << name; }
  void EntryEnded(const QString& name, const control::TRunReport& report) override { Reports[name] = report; }
};

class RunCore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Site.AddName(fixture::MakeSiteName("Sample Name", 3, 10, fixture::MakeJpeg(640, 480), 1001, {"1024x768", "1280x1024"}));
    Settings.Dir = Dir.path();
    Settings.Site = Site.Urls();
    Settings.Fetch = FastFetch();
    Settings.Timings.FetchPause = std::chrono::milliseconds(1);
    Settings.Sizes.Include(download::tr1024x768);
    Settings.Threads = 8;
  }
  int FilesIn(const QString& size) const {
    return int(QDir(Dir.filePath("Wallpapers/Sample Name/" + size)).entryList(QDir::Files | QDir::Hidden).size());
  }

  QTemporaryDir Dir;
  fixture::TFixtureSite Site;
  control::TRunSettings Settings;
  TRecorder Recorder;
  std::atomic<bool> Stop{false};
};

TEST_F(RunCore, ManyWorkersFetchEverySelectedSizeAndASecondRunKeepsThem) {
  const control::TRunReport first = control::RunName("Sample Name", Settings, Recorder, Stop);
  EXPECT_EQ(first.Outcome, control::TSearchOutcome::Links);
  EXPECT_FALSE(first.Stopped);
  EXPECT_EQ(first.Found, 15);
  EXPECT_EQ(first.NotLoaded, 0);
  EXPECT_EQ(Recorder.Outcomes[TLinkOutcome::Fetched], 15);
  EXPECT_EQ(Recorder.Outcomes[TLinkOutcome::Skipped], 15);
  EXPECT_EQ(FilesIn("1024x768"), 15);
  EXPECT_EQ(FilesIn("1280x1024"), 0);
  EXPECT_TRUE(QFile::exists(Dir.filePath("Wallpapers/Sample Name/Preview.jpg")));
  EXPECT_TRUE(Recorder.Lines.contains("LEFT THREADS: 0"));

  TRecorder again;
  const control::TRunReport second = control::RunName("Sample Name", Settings, again, Stop);
  EXPECT_EQ(second.Found, 15);
  EXPECT_EQ(again.Outcomes[TLinkOutcome::OnDisk], 15);
  EXPECT_EQ(again.Outcomes[TLinkOutcome::Fetched], 0);
}

TEST_F(RunCore, SaysWhyARunCouldNotStartOrFoundNothing) {
  struct {
    const char* what;
    QString name;
    QString mainSite;
    control::TRunStart::TRefusal refusal;
    control::TSearchOutcome outcome;
  } cases[] = {
      {"no name", "", Site.MainSiteUrl(), control::TRunStart::TRefusal::NoName, control::TSearchOutcome::Links},
      {"no folder", "..", Site.MainSiteUrl(), control::TRunStart::TRefusal::BadFolder, control::TSearchOutcome::Links},
      {"unusable address", "Sample Name", "ftp://www.ostrana.example", control::TRunStart::TRefusal::BadAddress,
       control::TSearchOutcome::Links},
      {"unknown name", "Nobody", Site.MainSiteUrl(), control::TRunStart::TRefusal::None,
       control::TSearchOutcome::NoWallpapers},
      {"refused", "Sample Name", Site.Server().RefusingUrl(), control::TRunStart::TRefusal::None,
       control::TSearchOutcome::Unreachable},
  };
  for (const auto& c : cases) {
    Settings.Site.MainSiteUrl = c.mainSite;
    const control::TRunReport report = control::RunName(c.name, Settings, Recorder, Stop);
    EXPECT_EQ(report.Refusal, c.refusal) << c.what;
    if (c.refusal == control::TRunStart::TRefusal::None) {
      EXPECT_EQ(report.Outcome, c.outcome) << c.what;
    } else {
      EXPECT_FALSE(report.Problem.isEmpty()) << c.what;
    }
  }
  // Nothing was found, so no folder was made.
  EXPECT_FALSE(QDir(Dir.filePath("Wallpapers/Sample Name")).exists());
  EXPECT_FALSE(QDir(Dir.filePath("Wallpapers/Nobody")).exists());
}

TEST_F(RunCore, AStopEndsTheRunWithNothingHalfWritten) {
  Settings.Sizes = download::TResParams::All();
  Settings.Threads = 2;
  Recorder.StopAfterFirstLink = &Stop;
  const control::TRunReport report = control::RunName("Sample Name", Settings, Recorder, Stop);
  EXPECT_TRUE(report.Stopped);
  EXPECT_LT(report.Found, 30);
  QDirIterator files(Dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) EXPECT_FALSE(download::IsTemporaryFileName(QFileInfo(files.next()).fileName()));
}

// A run's folders are made on its search's thread, where a Stop may already
// have let a newer run of the name write its own temporary files there: what
// a killed run left goes only while the run still goes on.
TEST_F(RunCore, MakingTheFoldersClearsLeftoversOnlyWhileTheRunGoesOn) {
  for (const bool stopped : {false, true}) {
    const control::TRunStart start = control::PrepareRun("Sample Name", Settings);
    ASSERT_TRUE(start.Run);
    const QString leftover = start.Run->SizeFolder("1024x768") + "/.Sample Name (1).jpg.ostrana-a1B2c3";
    ASSERT_TRUE(QDir().mkpath(start.Run->SizeFolder("1024x768")));
    ASSERT_TRUE(download::WriteFileAtomically(leftover, "x"));
    if (stopped) start.Run->Stop();
    EXPECT_TRUE(control::MakeRunFolders(*start.Run));
    EXPECT_EQ(QFile::exists(leftover), stopped) << (stopped ? "stopped" : "going on");
  }
}

TEST_F(RunCore, TheBatchRecordsWhatEndedAndKeepsTheRestTicked) {
  const QList<control::TBatchEntry> entries = {
      {"Sample Name", "0", "No", true},
      {"Not Ticked", "0", "No", false},
      {"Nobody", "0", "No", true},
  };
  control::TBatchFile file(download::BatchFilePath(Dir.path()));
  ASSERT_TRUE(file.Save(entries, control::TBatchSave::FromScratch));

  const control::TBatchEnd whole = control::RunBatch(Settings, Recorder, Stop);
  ASSERT_TRUE(whole.Saved);
  EXPECT_TRUE(whole.NotStarted.isEmpty()) << whole.NotStarted.join('|').toStdString();
  EXPECT_EQ(Recorder.Started, (QStringList{"Sample Name", "Nobody"}));
  EXPECT_EQ(Recorder.Reports["Nobody"].Outcome, control::TSearchOutcome::NoWallpapers) << Recorder.Lines.join('\n').toStdString();
  EXPECT_FALSE(Recorder.Reports["Nobody"].Stopped);
  const QList<control::TBatchEntry> after = control::LoadBatchFile(download::BatchFilePath(Dir.path()));
  EXPECT_EQ(after, (QList<control::TBatchEntry>{
                       {"Sample Name", "15", "Yes", false},
                       {"Not Ticked", "0", "No", false},
                       {"Nobody", "0", "Yes", false},
                   }));
  // As the window's batch does, the name without wallpapers has its folders.
  EXPECT_TRUE(QDir(Dir.filePath("Wallpapers/Nobody/1920x1200")).exists());

  // Stopped during its first entry, the batch leaves that entry ticked, starts
  // no other and names the ticked ones it never began; a site that cannot be
  // reached leaves them ticked too, but the batch goes on.
  ASSERT_TRUE(file.Save({{"Sample Name", "0", "No", true}, {"Nobody", "0", "No", true}}, control::TBatchSave::FromScratch));
  QDir(Dir.filePath("Wallpapers")).removeRecursively();
  TRecorder stopped;
  stopped.StopAfterFirstLink = &Stop;
  const control::TBatchEnd end = control::RunBatch(Settings, stopped, Stop);
  ASSERT_TRUE(end.Saved);
  EXPECT_TRUE(end.Stopped);
  EXPECT_EQ(end.NotStarted, QStringList{"Nobody"});
  EXPECT_EQ(stopped.Started, QStringList{"Sample Name"});
  EXPECT_TRUE(control::LoadBatchFile(download::BatchFilePath(Dir.path())).value(0).Checked);

  Stop = false;
  Settings.Site.MainSiteUrl = Site.Server().RefusingUrl();
  TRecorder unreachable;
  ASSERT_TRUE(control::RunBatch(Settings, unreachable, Stop).Saved);
  EXPECT_EQ(unreachable.Started, (QStringList{"Sample Name", "Nobody"}));
  for (const control::TBatchEntry& entry : control::LoadBatchFile(download::BatchFilePath(Dir.path())))
    EXPECT_TRUE(entry.Checked) << entry.Name.toStdString();
}

// What the first listing page of a name may meet at a site of today, each on
// a site and in a folder of its own: a run waits where it is asked to, follows
// the site to its new address, goes through the proxy of [Site], and tells a
// site it could not get an answer from apart from a name without wallpapers.
TEST_F(RunCore, TheFirstListingPageIsWaitedForFollowedOrGivenUpAsTheSiteAnswers) {
  enum class TWay { Direct, MovedFromHttp, ImagesThroughProxy };
  const struct {
    const char* what;
    QList<TResponse> first;         // the answers to the first tries of listing page 1
    std::optional<TResponse> then;  // to every later one; none: the page
    TTlsIdentity tls;               // of the main host
    TWay way;
    int pages;
    control::TSearchOutcome outcome;
    // What the first page's failure says, or a line the log has `times` times;
    // "{main}" is the main host's address and "{host}" its host:port.
    QString said;
    int times;
    int asked;  // how often the main host was asked for listing page 1
  } cases[] = {
      {"503 to every try", {}, Answer(503), TTlsIdentity::None, TWay::Direct, 2, control::TSearchOutcome::Unreachable,
       "{host}: the site answered 503 Service Unavailable to 5 tries in a row", 0, 5},
      // Two tries refused, the third gives the page, its page links and its
      // wallpapers. A pause of milliseconds may pass before the next try
      // asks, so whether it was waited for is not asked here.
      {"503 to the first two tries", {Answer(503), Answer(503)}, std::nullopt, TTlsIdentity::None, TWay::Direct, 2,
       control::TSearchOutcome::Links, {}, 0, 3},
      {"429 asking for a second", {Answer(429, {{"Retry-After", "1"}})}, std::nullopt, TTlsIdentity::None,
       TWay::Direct, 2, control::TSearchOutcome::Links, "waiting 1 s: the site asks to slow down", 1, 2},
      // Its pages link each other by the new address: the search reads them by it.
      {"moved for good from http to https", {}, std::nullopt, TTlsIdentity::Trusted, TWay::MovedFromHttp, 2,
       control::TSearchOutcome::Links, "the site has moved to {main}; set MainSiteUrl in [Site] of Settings.ini", 1, 1},
      {"https with a self-signed certificate", {}, std::nullopt, TTlsIdentity::Untrusted, TWay::Direct, 2,
       control::TSearchOutcome::Unreachable, "the certificate of {host} is not trusted: self-signed certificate", 0, 0},
      {"an image host only the proxy knows", {}, std::nullopt, TTlsIdentity::None, TWay::ImagesThroughProxy, 2,
       control::TSearchOutcome::Links, {}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFixtureSite site;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Before the pages are made: they link each other by the main host's address.
    site.Server().SetTls(TFixtureSite::kMainHost, c.tls);
    const QByteArray jpeg = fixture::MakeJpeg(640, 480);
    const fixture::TSiteName name = fixture::MakeSiteName("Sample Name", c.pages, 3, jpeg, 1001, {"1024x768"});
    site.AddName(name);
    const QByteArray firstPage = TFixtureSite::ListingTarget(name.Slug, 1);
    if (!c.first.isEmpty() || c.then) {
      TResponse page;
      page.Body = site.ListingPage(name, 1);
      site.Server().SetRouteSequence(TFixtureSite::kMainHost, firstPage, c.first, c.then.value_or(page));
    }
    control::TRunSettings settings = Settings;
    settings.Dir = dir.path();
    settings.Site = site.Urls();
    fixture::TLoopbackServer old;  // where the site was
    old.SetRoute(0, firstPage, Answer(301, {{"Location", (site.MainSiteUrl() + firstPage).toLatin1()}}));
    fixture::TForwardProxy proxy;
    const QString imageHost = "http://images.ostrana.test:" + QString::number(site.Server().Port(TFixtureSite::kImageHost));
    switch (c.way) {
      case TWay::Direct: break;
      case TWay::MovedFromHttp: settings.Site.MainSiteUrl = old.BaseUrl(0); break;
      case TWay::ImagesThroughProxy:
        settings.Site.ImageHostUrl = imageHost + "/";
        settings.Site.Proxy = proxy.HttpUrl();
        break;
    }
    QString said = c.said;
    said.replace("{main}", site.MainSiteUrl()).replace("{host}", site.MainSiteUrl().section('/', 2, 2));

    TRecorder recorder;
    const control::TRunReport report = control::RunName("Sample Name", settings, recorder, Stop);
    const QString log = recorder.Lines.join('\n');
    EXPECT_EQ(report.Outcome, c.outcome) << log.toStdString();
    EXPECT_FALSE(report.Stopped);
    EXPECT_EQ(site.Server().RequestCount(TFixtureSite::kMainHost, firstPage), c.asked);
    if (c.outcome == control::TSearchOutcome::Unreachable) {
      EXPECT_EQ(report.FirstPage.Describe(), said);
      EXPECT_EQ(report.Found, 0);
      EXPECT_FALSE(QDir(dir.filePath("Wallpapers/Sample Name")).exists());
      continue;
    }
    const int links = c.pages * 3;
    EXPECT_EQ(report.Found, links) << log.toStdString();
    EXPECT_EQ(report.NotLoaded, 0);
    EXPECT_EQ(recorder.Outcomes[TLinkOutcome::Fetched], links);
    for (int id = 1001; id < 1001 + links; ++id) {
      const QString file = dir.filePath("Wallpapers/Sample Name/1024x768/Sample Name (" + QString::number(id) + ").jpg");
      QFile f(file);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == jpeg) << file.toStdString();
    }
    if (!said.isEmpty()) {
      EXPECT_EQ(Count(recorder.Lines, said), c.times) << log.toStdString();
    }
    if (c.way == TWay::ImagesThroughProxy) {
      QByteArrayList asked;
      for (const fixture::TProxyRequest& request : proxy.Requests()) asked << request.Method + ' ' + request.Target;
      for (int id = 1001; id < 1001 + links; ++id) {
        const QByteArray image = "GET " + imageHost.toLatin1() +
                                 TFixtureSite::ImageTarget(name.Slug, "1024x768", QString::number(id));
        EXPECT_TRUE(asked.contains(image)) << image.toStdString();
      }
    }
  }
}

// A name the site keeps refusing stays ticked for the next batch, and the
// names after it still run.
TEST_F(RunCore, TheBatchPassesOverANameTheSiteKeepsRefusingAndRunsTheNext) {
  Site.Server().SetRoute(TFixtureSite::kMainHost, TFixtureSite::ListingTarget("refused", 1), Answer(503));
  control::TBatchFile file(download::BatchFilePath(Dir.path()));
  ASSERT_TRUE(file.Save({{"Refused", "0", "No", true}, {"Sample Name", "0", "No", true}}, control::TBatchSave::FromScratch));
  ASSERT_TRUE(control::RunBatch(Settings, Recorder, Stop).Saved);
  EXPECT_EQ(Recorder.Started, (QStringList{"Refused", "Sample Name"}));
  EXPECT_EQ(Recorder.Reports["Refused"].Outcome, control::TSearchOutcome::Unreachable);
  EXPECT_TRUE(Recorder.Reports["Refused"].FirstPage.Describe().contains("503 Service Unavailable"))
      << Recorder.Reports["Refused"].FirstPage.Describe().toStdString();
  EXPECT_EQ(control::LoadBatchFile(download::BatchFilePath(Dir.path())),
            (QList<control::TBatchEntry>{{"Refused", "0", "No", true}, {"Sample Name", "15", "Yes", false}}));
  EXPECT_EQ(FilesIn("1024x768"), 15);
}

// One picture the image host refuses every time costs that picture alone,
// and only for this run.
TEST_F(RunCore, APictureTheSiteKeepsRefusingFailsAloneAndIsAskedForAgainNextRun) {
  // The last selected link, on one worker: everything else has come by then.
  Settings.Threads = 1;
  const QByteArray refused = TFixtureSite::ImageTarget("sample-name", "1024x768", "1030");
  Site.Server().SetRoute(TFixtureSite::kImageHost, refused, Answer(503));
  const control::TRunReport first = control::RunName("Sample Name", Settings, Recorder, Stop);
  EXPECT_EQ(first.Found, 14);
  EXPECT_EQ(first.NotLoaded, 1);
  EXPECT_EQ(Recorder.Outcomes[TLinkOutcome::Fetched], 14);
  ASSERT_EQ(Recorder.Failed.size(), 1u);
  EXPECT_EQ(Recorder.Failed.begin()->first, "1030");
  EXPECT_TRUE(Recorder.Failed.begin()->second.contains("the site answered 503 Service Unavailable"))
      << Recorder.Failed.begin()->second.toStdString();
  EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kImageHost, refused), 5);
  EXPECT_EQ(FilesIn("1024x768"), 14);

  TRecorder again;
  const control::TRunReport second = control::RunName("Sample Name", Settings, again, Stop);
  EXPECT_EQ(second.NotLoaded, 1);
  EXPECT_EQ(again.Outcomes[TLinkOutcome::OnDisk], 14);
  EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kImageHost, refused), 10);
}

}  // namespace

namespace {

// One picture the image host refuses every time costs that picture alone,
// wherever it stands among the links, and only for this run.
TEST_F(RunCore, APictureTheSiteKeepsRefusingCostsThatPictureAloneWhereverItStands) {
  Settings.Threads = 1;  // its tries in a row are all the host hears
  for (const char* id : {"1002", "1030"}) {  // the first selected link, the last
    SCOPED_TRACE(id);
    QDir(Dir.filePath("Wallpapers")).removeRecursively();
    Site.Server().ClearLog();
    Site.AddName(fixture::MakeSiteName("Sample Name", 3, 10, fixture::MakeJpeg(640, 480), 1001, {"1024x768", "1280x1024"}));
    const QByteArray refused = TFixtureSite::ImageTarget("sample-name", "1024x768", id);
    Site.Server().SetRoute(TFixtureSite::kImageHost, refused, Answer(503));
    TRecorder recorder;
    const control::TRunReport report = control::RunName("Sample Name", Settings, recorder, Stop);
    EXPECT_EQ(report.Found, 14);
    EXPECT_EQ(report.NotLoaded, 1);
    EXPECT_EQ(recorder.Failed.size(), 1u);
    EXPECT_TRUE(recorder.Failed[id].contains("the site answered 503 Service Unavailable")) << recorder.Failed[id].toStdString();
    EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kImageHost, refused), 5);
  }
}

}  // namespace
