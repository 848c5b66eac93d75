// The thumbnail pass against the fixture site, with a recording view standing
// in for the catalogue on the window.
#include "download/ThumbnailPass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "common/QtPrint.h"
#include "common/SmallFileSystem.h"
#include "download/Jpeg.h"
#include "fixture/FixtureSite.h"
#include "fixture/Jpeg.h"

namespace {

using namespace std::chrono_literals;
using fixture::TFixtureSite;

// The catalogue as a list of captions; every call is recorded in order, as
// "Label5:...", "State:<i> <caption> Busy|Stored|Failed", "Show:<caption>",
// "Log:...". `OnLog` lets a case act at a log line (the pass's page address
// comes just before its fetches).
class TRecordingView : public download::TThumbnailView {
 public:
  explicit TRecordingView(QStringList items) : Items(std::move(items)) {}

  // Locked because the pass may call the view from several threads at once, and a case may append
  // items while it runs.
  int ItemCount() override {
    std::lock_guard lock(Mutex);
    return int(Items.size());
  }
  // Out-of-range indexes give no caption rather than failing, so a pass asking past the end of the
  // list sees std::nullopt.
  std::optional<QString> Caption(int i) override {
    std::lock_guard lock(Mutex);
    if (i < 0 || i >= Items.size()) return std::nullopt;
    return Items[i];
  }
  void ShowProgress(const QString& caption) override { Record("Label5:" + caption); }
  void SetState(int i, const QString& caption, download::TThumbState state) override {
    // The names are indexed by int(state), so they must follow the order of
    // download::TThumbState's values.
    static const char* const names[] = {"Busy", "Stored", "Failed"};
    Record("State:" + QString::number(i) + ' ' + caption + ' ' + names[int(state)]);
  }
  bool ShowThumbnail(const QString& caption, const QString& path) override {
    // Only a file that opens and reads as a whole JPEG is recorded as shown; any other returns
    // false with nothing recorded, so "Show" lists only real pictures.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !download::ReadWholeJpeg(file.readAll())) return false;
    Record("Show:" + caption);
    return true;
  }
  void AddLog(const QString& line) override {
    // Recorded before OnLog runs, and Record's lock is released by then, so the callback may call
    // back into the view without deadlocking.
    Record("Log:" + line);
    if (OnLog) OnLog(line);
  }

  QStringList Calls() const {
    std::lock_guard lock(Mutex);
    return Recorded;
  }
  // Keeps the calls of one kind, without their prefix: with kind "State", the call "State:0 A
  // Stored" yields "0 A Stored".
  QStringList Only(const QString& kind) const {
    QStringList out;
    for (const QString& call : Calls())
      if (call.startsWith(kind + ':')) out << call.mid(kind.size() + 1);
    return out;
  }
  void Append(const QString& caption) {
    // Lets a case grow the list mid-pass; ItemCount and Caption see the new item at once.
    std::lock_guard lock(Mutex);
    Items << caption;
  }

  std::function<void(const QString&)> OnLog;

 private:
  void Record(const QString& call) {
    std::lock_guard lock(Mutex);
    Recorded << call;
  }

  // Mutable so the const Calls can lock it too.
  mutable std::mutex Mutex;
  QStringList Items;
  QStringList Recorded;
};

class ThumbnailPassTest : public ::testing::Test {
 protected:
  // Every case runs against the fixture site's addresses and a fresh temporary folder, and a read
  // that stalls for 5s gives up.
  void SetUp() override {
    ASSERT_TRUE(WorkDir.isValid());
    Settings.Dir = WorkDir.path();
    Settings.Urls = Site.Urls();
    Settings.Fetch.DataTimeout = 5s;
  }

  QString AllGirls() const { return WorkDir.path() + "/AllGirls"; }
  bool MakeAllGirls() const { return QDir(WorkDir.path()).mkpath("AllGirls"); }
  // Builds a pass on the shared settings and flags and runs it to its end on this thread.
  void Run(TRecordingView& view) { download::TThumbnailPass(Settings, view, Alive, Terminating).Run(); }
  // Counts the requests of one host by scanning the server's whole request log.
  int Requests(int host) const {
    int count = 0;
    for (const fixture::TRequestRecord& r : Site.Server().Requests()) count += r.Host == host;
    return count;
  }

  TFixtureSite Site;
  QTemporaryDir WorkDir;
  download::TThumbnailSettings Settings;
  std::atomic<bool> Alive{true};
  std::atomic<bool> Terminating{false};
};

TEST_F(ThumbnailPassTest, EachNameEndsStoredFailedOrBusyAndThePassGoesOn) {
  const QByteArray jpeg = fixture::MakeJpeg(640, 480);
  const QString slashed = "Ann/Two";  // a "/" is written as U+2215 in the file's name
  Site.AddName(fixture::MakeSiteName("Ann One", 1, 2, jpeg, 52001, {"1920x1200"}));
  Site.AddName(fixture::MakeSiteName(slashed, 1, 1, jpeg, 300));
  Site.AddName(fixture::MakeSiteName("Bea 404", 1, 1, QByteArray()));  // the image host answers 404
  Site.AddName(fixture::MakeSiteName("Cy Narrow", 1, 1, fixture::MakeJpeg(200, 150)));
  ASSERT_TRUE(MakeAllGirls());
  // A valid picture already in the folder is reported Stored without Busy and costs no request.
  QFile present(AllGirls() + "/Had One.jpg");
  ASSERT_TRUE(present.open(QIODevice::WriteOnly));
  present.write(jpeg);
  present.close();
  // A file that is there but no JPEG fails with "Can not read", also without a request.
  QFile broken(AllGirls() + "/Broken.jpg");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("no picture");
  broken.close();
  const QString withNul = QString("Nul") + QChar(0) + "Name";
  // 300 characters is more than a file name can hold, so this name fails before any request, like
  // the one with a NUL.
  const QString tooLong(300, u'x');

  TRecordingView view({"Had One", withNul, "Ann One", "Broken", tooLong, "No Page", slashed, "Bea 404", "Cy Narrow"});
  Run(view);

  const QString main = Site.MainSiteUrl();
  // Names fetched go Busy and then Stored or Failed; "No Page" stays Busy, its only line being its
  // page address, since no link was found for it.
  EXPECT_EQ(view.Only("State"), (QStringList{"0 Had One Stored", "1 " + withNul + " Failed", "2 Ann One Busy",
                                             "2 Ann One Stored", "3 Broken Failed", "4 " + tooLong + " Failed",
                                             "5 No Page Busy", "6 " + slashed + " Busy", "6 " + slashed + " Stored",
                                             "7 Bea 404 Busy", "7 Bea 404 Failed", "8 Cy Narrow Busy",
                                             "8 Cy Narrow Failed"}));
  EXPECT_EQ(view.Only("Log"),
            (QStringList{"ERR: Can not save - " + withNul + " (no file name can hold the name)",
                         main + "/ann-one/wallpapers/", "ERR: Can not read - " + AllGirls() + "/Broken.jpg",
                         "ERR: Can not save - " + tooLong + " (no file name can hold the name)",
                         main + "/no-page/wallpapers/", main + "/ann/two/wallpapers/", main + "/bea-404/wallpapers/",
                         "ERR: Can not load - Bea 404 (" + Site.ImageHostUrl().mid(7).chopped(1) + ": the site answered 404 Not Found)", main + "/cy-narrow/wallpapers/",
                         "ERR: Can not load - Cy Narrow (only 200 pixels wide)"}));
  EXPECT_EQ(view.Only("Show"), (QStringList{"Had One", "Ann One", slashed}));
  // One progress line per item, counted against the list's size, so the count runs from 1 to 9.
  EXPECT_EQ(view.Only("Label5").first(), "Image: 1 of 9");
  EXPECT_EQ(view.Only("Label5").last(), "Image: 9 of 9");

  QFile stored(AllGirls() + "/Ann One.jpg");
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), jpeg);  // the bytes as sent
  EXPECT_TRUE(QFile::exists(AllGirls() + "/Ann" + QChar(0x2215) + "Two.jpg"));
  EXPECT_FALSE(QFile::exists(AllGirls() + "/Bea 404.jpg"));
  EXPECT_FALSE(QFile::exists(AllGirls() + "/Cy Narrow.jpg"));
  // Names that cannot be stored cost no request; the others the limits.
  EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kMainHost, "/no-page/wallpapers/"), download::TThumbnailPass::kLinkCalls);
  // The too-narrow picture is fetched kImageCalls times before its failure is logged.
  EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kImageHost, TFixtureSite::ImageTarget("cy-narrow", "1280x1024", "1001")),
            download::TThumbnailPass::kImageCalls);
  // A picture that arrives whole at once is asked for only once.
  EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kImageHost,
                                       TFixtureSite::ImageTarget("ann-one", "1920x1200", "52001")),
            1);
  // No request carries the name with a NUL or the 300-character name.
  for (const fixture::TRequestRecord& r : Site.Server().Requests()) {
    EXPECT_FALSE(r.Target.contains("nul")) << r.Target.toStdString();
    EXPECT_FALSE(r.Target.contains("xxx")) << r.Target.toStdString();
  }
}

// With the run's thread count above one, that many names are under way at
// once, and each still ends as alone: stored, once, with its own state and line.
TEST_F(ThumbnailPassTest, SeveralNamesAreFetchedAtOnce) {
  const QByteArray jpeg = fixture::MakeJpeg(640, 480);
  QStringList names;
  // Twelve names, "Name A" to "Name L".
  for (int n = 0; n < 12; ++n) {
    const QString name = "Name " + QString(QChar(u'A' + n));
    names << name;
    const fixture::TSiteName site = fixture::MakeSiteName(name, 1, 1, jpeg, 100 + n);
    Site.AddName(site);
    fixture::TResponse page;
    page.Body = Site.ListingPage(site, 1);
    page.Delay = 100ms;  // a far site: the pages are under way together
    Site.Server().SetRoute(TFixtureSite::kMainHost, TFixtureSite::ListingTarget(site.Slug, 1), page);
  }
  ASSERT_TRUE(MakeAllGirls());
  // Four threads, so up to four of the twelve delayed pages can be under way together.
  Settings.Fetch.Threads = 4;
  TRecordingView view(names);
  Run(view);
  // Above one proves the pages really overlapped on the main host.
  EXPECT_GT(Site.Server().PeakInFlight(TFixtureSite::kMainHost), 1);
  QStringList states = view.Only("State");
  // Sorted, since the names interleave: only the set of states is fixed, not its order.
  states.sort();
  QStringList expected;
  for (int n = 0; n < 12; ++n)
    expected << QString::number(n) + " " + names[n] + " Busy" << QString::number(n) + " " + names[n] + " Stored";
  expected.sort();
  EXPECT_EQ(states, expected);
  for (const QString& name : names) {
    EXPECT_TRUE(QFile::exists(AllGirls() + "/" + name + ".jpg")) << name.toStdString();
    EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kMainHost,
                                         TFixtureSite::ListingTarget(fixture::SiteSlug(name), 1)), 1);
  }
  // Names begun together may hand over their counts in any order: the count
  // shown only goes up, to the last name.
  const QStringList counts = view.Only("Label5");
  ASSERT_FALSE(counts.isEmpty());
  EXPECT_EQ(counts.last(), "Image: 12 of 12");
  // Section 1 of "Image: 3 of 12" is "3"; each count must be strictly greater than the one before.
  for (qsizetype i = 1; i < counts.size(); ++i)
    EXPECT_LT(counts[i - 1].section(' ', 1, 1).toInt(), counts[i].section(' ', 1, 1).toInt());
}

TEST_F(ThumbnailPassTest, WithoutTheFolderThePassEndsBeforeAnyRequest) {
  Site.AddName(fixture::MakeSiteName("Ann One", 1, 1, fixture::MakeJpeg(640, 480)));
  const struct {
    const char* Name;
    bool FileInstead;
    const char* Reason;
  } cases[] = {{"no AllGirls", false, "No such file or directory"}, {"a file named AllGirls", true, "Not a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both cases share one site, so its request log is cleared before each.
    Site.Server().ClearLog();
    // The folder is never made in this case, so only the file of the second case can be there to
    // remove.
    QFile::remove(AllGirls());
    if (c.FileInstead) {
      // Opening for writing leaves an empty file named AllGirls; it closes as it goes out of
      // scope.
      QFile file(AllGirls());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The unstorable name comes first and fails before the folder is looked at; the pass then ends
    // on the second item.
    const QString withNul = QString("A") + QChar(0);
    TRecordingView view({withNul, "Ann One", "Bea Two"});
    Run(view);
    EXPECT_EQ(view.Only("Log"), (QStringList{"ERR: Can not save - " + withNul + " (no file name can hold the name)",
                                             "ERR: Can not save thumbnails - " + AllGirls() + ": " + c.Reason}));
    EXPECT_EQ(view.Only("State"), QStringList{"0 " + withNul + " Failed"});
    EXPECT_EQ(view.Only("Label5").last(), "Image: 2 of 3");  // the pass ended there
    EXPECT_TRUE(Site.Server().Requests().empty());
  }
}

TEST_F(ThumbnailPassTest, APageThatNeverArrivesIsLoggedWhyAndThePassGoesOn) {
  ASSERT_TRUE(MakeAllGirls());
  fixture::TResponse closing;
  // The server closes the connection at once on every try for "Gone"'s page.
  closing.Fault = fixture::TFault::CloseAtOnce;
  Site.Server().SetRoute(TFixtureSite::kMainHost, "/gone/wallpapers/", closing);
  Site.AddName(fixture::MakeSiteName("After", 1, 1, fixture::MakeJpeg(640, 480)));
  TRecordingView view({"Gone", "After"});
  Run(view);
  const QStringList log = view.Only("Log");
  // Gone's page address, the error for it, and After's page address.
  ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
  EXPECT_TRUE(log[1].startsWith("ERR: Can not load page - " + Site.MainSiteUrl() + "/gone/wallpapers/ (")) << log[1].toStdString();
  // Gone keeps its Busy state; the pass still goes on to store After.
  EXPECT_EQ(view.Only("State"), (QStringList{"0 Gone Busy", "1 After Busy", "1 After Stored"}));
  EXPECT_EQ(Site.Server().RequestCount(TFixtureSite::kMainHost, "/gone/wallpapers/"), download::TThumbnailPass::kLinkCalls);
}

// Stopped while it looks for the link the name keeps its busy icon and
// nothing is said; stopped while its picture is fetched it fails, saying so.
TEST_F(ThumbnailPassTest, AStopEndsTheLoopInProgressAndThePass) {
  ASSERT_TRUE(MakeAllGirls());
  fixture::TResponse silent;
  // A silent route never answers, so the call in progress can only end by the stop.
  silent.Fault = fixture::TFault::Silent;
  Site.AddName(fixture::MakeSiteName("Picture", 1, 1, fixture::MakeJpeg(640, 480)));
  // "Link" has no name on the site; its page route is silent.
  Site.Server().SetRoute(TFixtureSite::kMainHost, "/link/wallpapers/", silent);
  Site.Server().SetRoute(TFixtureSite::kImageHost, TFixtureSite::ImageTarget("picture", "1280x1024", "1001"), silent);
  const struct {
    const char* Name;
    QString Caption;
    int Host;  // the stop comes once this host has a request
    QStringList States;
    QStringList Log;
  } cases[] = {
      {"in the link loop", "Link", TFixtureSite::kMainHost, {"0 Link Busy"}, {Site.MainSiteUrl() + "/link/wallpapers/"}},
      {"in the image loop", "Picture", TFixtureSite::kImageHost, {"0 Picture Busy", "0 Picture Failed"},
       {Site.MainSiteUrl() + "/picture/wallpapers/",
        "ERR: Can not load - Picture (" + Site.ImageHostUrl().mid(7).chopped(1) + ": stopped)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Site.Server().ClearLog();
    // The previous case left Alive false.
    Alive = true;
    // "Never Visited" comes after the stopped name; a pass that ended at the stop records no state
    // for it.
    TRecordingView view({c.Caption, "Never Visited"});
    // Bounded, so a pass that never asks the host still ends; the request
    // count below then says what went wrong.
    std::thread stopper([&] {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (Requests(c.Host) == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      Alive = false;
    });
    Run(view);
    // Joined only after Run returns, so the stop lands while the pass is still running.
    stopper.join();
    EXPECT_EQ(view.Only("State"), c.States);
    EXPECT_EQ(view.Only("Log"), c.Log);
    EXPECT_EQ(Requests(c.Host), 1);  // the loop ended at the call in progress
    EXPECT_FALSE(QFile::exists(AllGirls() + "/" + c.Caption + ".jpg"));
  }
}

TEST_F(ThumbnailPassTest, NamesAddedDuringThePassAreVisitedToo) {
  ASSERT_TRUE(MakeAllGirls());
  // Both pictures are already stored, so the pass needs no request for either.
  for (const char* name : {"A.jpg", "B.jpg"}) {
    QFile f(AllGirls() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fixture::MakeJpeg(320, 240));
  }
  // "Load Girls" appends while the pass shows A.
  class TGrowingView : public TRecordingView {
   public:
    using TRecordingView::TRecordingView;
    std::function<void()> OnShow;
    // Runs the hook after the base class has checked and recorded the picture.
    bool ShowThumbnail(const QString& caption, const QString& path) override {
      const bool shown = TRecordingView::ShowThumbnail(caption, path);
      if (OnShow) OnShow();
      return shown;
    }
  } growing({"A"});
  bool appended = false;
  growing.OnShow = [&] {
    // Appends only on the first show; B's own show must not add again.
    if (!appended) growing.Append("B");
    appended = true;
  };
  Run(growing);
  // The second count reads "2 of 2", so the item count is read afresh for each item.
  EXPECT_EQ(growing.Only("Label5"), (QStringList{"Image: 1 of 1", "Image: 2 of 2"}));
  EXPECT_EQ(growing.Only("State"), (QStringList{"0 A Stored", "1 B Stored"}));
  EXPECT_TRUE(Site.Server().Requests().empty());
}

TEST_F(ThumbnailPassTest, AFolderThatTakesNoFileEndsThePass) {
  ASSERT_TRUE(MakeAllGirls());
  // A small file system mounted over AllGirls, made read-only below, so the first save fails.
  testfs::TSmallFileSystem disk(AllGirls(), 1024);
  if (!disk.Mounted() || !disk.MakeReadOnly()) GTEST_SKIP() << "no file system can be mounted here";
  Site.AddName(fixture::MakeSiteName("Ann One", 1, 1, fixture::MakeJpeg(640, 480)));
  TRecordingView view({"Ann One", "Bea Two"});
  Run(view);
  EXPECT_EQ(view.Only("State"), (QStringList{"0 Ann One Busy", "0 Ann One Failed"}));
  const QStringList log = view.Only("Log");
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[1], "ERR: Can not save - " + AllGirls() + "/Ann One.jpg: Read-only file system");
  // The pass stops at the first failed save and never reaches "Bea Two".
  EXPECT_EQ(view.Only("Label5").last(), "Image: 1 of 2");
}

TEST_F(ThumbnailPassTest, NothingHappensOnceTheViewHasNoItemsOrTheProgramCloses) {
  ASSERT_TRUE(MakeAllGirls());
  TRecordingView empty({});
  Run(empty);
  // An empty list leads to no call at all, not even a progress line.
  EXPECT_TRUE(empty.Calls().isEmpty());
  // Set after the empty run, so the second view tests only the closing program: it too gets no
  // call and no request.
  Terminating = true;
  TRecordingView closing({"Ann One"});
  Run(closing);
  EXPECT_TRUE(closing.Calls().isEmpty());
  EXPECT_TRUE(Site.Server().Requests().empty());
}

}  // namespace
