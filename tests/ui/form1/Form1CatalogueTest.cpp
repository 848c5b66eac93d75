// The name catalogue on the main window, against the fixture site.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <functional>

#include "ui/form1/Form1TestSupport.h"
#include "control/BatchList.h"
#include "fixture/Jpeg.h"
#include "task/Thread.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TListView.h"

namespace {

using namespace std::chrono_literals;
using fixture::TFixtureSite;
using form1test::PumpUntil;
using ui::TListView;

// Fixture for the name catalogue (ListView2). Its helpers write thumbnail files, read items back
// with their icons, count the fixture server's requests and filter the log, so each test can check
// the list, the disk and the site together.
class Form1CatalogueTest : public form1test::Form1Fixture {
 protected:
  // Writes `data` as AllGirls/<caption> under the work folder and makes the folder first if
  // needed. The ASSERTs return only from this helper, so a failure here is reported but the
  // calling test carries on.
  void Thumbnail(const QString& caption, const QByteArray& data = fixture::MakeJpeg(400, 300)) {
    ASSERT_TRUE(QDir(WorkDir.path()).mkpath("AllGirls"));
    QFile f(WorkDir.path() + "/AllGirls/" + caption);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // Caption and icon of every item, in list order.
  QList<std::pair<QString, int>> Items() const {
    // Pairs of caption and icon index, so a test can compare a whole list in one EXPECT_EQ. In
    // these tests -1 marks an item the pass never visited.
    QList<std::pair<QString, int>> items;
    for (int i = 0; i < Form->ListView2->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = Form->ListView2->topLevelItem(i);
      items.append({item->text(0), TListView::ImageIndex(item)});
    }
    return items;
  }
  int Icon(int i) const { return TListView::ImageIndex(Form->ListView2->topLevelItem(i)); }
  // True once no task thread is alive. The tests use this as "the pass has ended" because by then
  // a pass is the only thread they start; false if PumpUntil gives up first.
  bool PassEnded() {
    return PumpUntil([&] { return task::LiveThreadCount() == 0; });
  }
  // Presses "Load Girls" and waits for the names: the button is disabled and
  // the label says so until they have arrived.
  bool LoadGirls() {
    // EXPECT rather than ASSERT, so the wait below still runs and the caller gets the outcome of
    // the wait.
    Form->Button7Click();
    EXPECT_FALSE(Form->Button7->isEnabled());
    EXPECT_EQ(Form->Label5->text(), "Loading names...");
    // False if the button is not enabled again within PumpUntil's bound, which the callers turn
    // into a fatal failure.
    return PumpUntil([&] { return Form->Button7->isEnabled(); });
  }
  // Counts since the server log was last cleared, so it keeps growing across presses within one
  // test.
  int IndexRequests() const {
    return Site.Server().RequestCount(TFixtureSite::kMainHost, TFixtureSite::IndexTarget());
  }
  int Requests(int host, const QByteArray& target) const { return Site.Server().RequestCount(host, target); }
  // Polls the server log, so it returns as soon as the request has arrived, even if it is never
  // answered.
  bool WaitForRequest(int host, const QByteArray& target) {
    return PumpUntil([&] { return Requests(host, target) > 0; });
  }
  // Keeps the log's order, so tests can compare whole lists of error lines.
  QStringList LogMatching(const QString& start) const {
    QStringList out;
    for (const QString& line : LogLines())
      if (line.startsWith(start)) out << line;
    return out;
  }
  // FaultTimes limits how many requests get the fault. The tests pass the default -1 for routes
  // that stay silent throughout, and 1 where only the first request goes unanswered.
  static fixture::TResponse Silent(int times = -1) {
    fixture::TResponse silent;
    silent.Fault = fixture::TFault::Silent;
    silent.FaultTimes = times;
    return silent;
  }
};

// Sorted first because the order in which the folder is listed is not what is checked. Five files
// give three items: notes.txt and D.JPG give none, and C.jpg.bak shows as "C.jpg". The label holds
// the count.
TEST_F(Form1CatalogueTest, StartUpListsTheThumbnailFiles) {
  for (const char* name : {"A.jpg", "B.jpg", "notes.txt", "C.jpg.bak", "D.JPG"}) Thumbnail(name);
  Open();
  auto items = Items();
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (QList<std::pair<QString, int>>{{"A", 4}, {"B", 4}, {"C.jpg", 4}}));
  EXPECT_EQ(Form->Label5->text(), "3");
}

// With an empty folder the start-up text "Found:0" stays; the count replaces it only when
// thumbnails exist.
TEST_F(Form1CatalogueTest, StartUpWithoutThumbnailsKeepsTheLabel) {
  Open();
  EXPECT_EQ(Form->ListView2->topLevelItemCount(), 0);
  EXPECT_EQ(Form->Label5->text(), "Found:0");
}

// The first click starts the fetch and disables the button, so the direct second call does
// nothing: one index request. Each completed load appends all three names after the start-up item.
// A name with a stored thumbnail gets the same icon as that item (4), and the others get -1. Seven
// items, yet the label says 3.
TEST_F(Form1CatalogueTest, LoadGirlsAppendsTheIndexEveryTimeAndOnePressFetchesOnce) {
  Thumbnail("Ann One.jpg");
  Site.SetNamesIndex({"Ann One", "Bea O'Two", "Cy Three"});
  Open();
  Form->Button7->click();
  Form->Button7Click();  // pressed again while the first fetch runs: nothing more happens
  ASSERT_TRUE(PumpUntil([&] { return Form->Button7->isEnabled(); }));
  EXPECT_EQ(IndexRequests(), 1);
  EXPECT_EQ(Form->Label5->text(), "3");
  ASSERT_TRUE(LoadGirls());
  EXPECT_EQ(IndexRequests(), 2);
  EXPECT_EQ(Items(), (QList<std::pair<QString, int>>{{"Ann One", 4},
                                                      {"Ann One", 4},
                                                      {"Bea O'Two", -1},
                                                      {"Cy Three", -1},
                                                      {"Ann One", 4},
                                                      {"Bea O'Two", -1},
                                                      {"Cy Three", -1}}));
  EXPECT_EQ(Form->Label5->text(), "3");  // the names read, not the items
}

// A 404 page is read as a page with no names: the label shows 0 and no error line is logged.
TEST_F(Form1CatalogueTest, LoadGirlsWithoutAnIndexAddsNothing) {
  Open();  // the site serves no /babes/: its 404 page is a page without names
  ASSERT_TRUE(LoadGirls());
  EXPECT_EQ(Form->ListView2->topLevelItemCount(), 0);
  EXPECT_EQ(Form->Label5->text(), "0");
  EXPECT_EQ(IndexRequests(), 1);
  EXPECT_TRUE(LogMatching("ERR:").isEmpty());
}

// The window goes on serving its events meanwhile: the fetch is on a thread.
TEST_F(Form1CatalogueTest, ASilentIndexIsAskedForFiftyTimesAndSaysWhy) {
  // A 10 ms wait-for-data bound makes each unanswered try fail quickly, so all 50 tries fit within
  // PumpUntil's bound.
  Environment.Fetch.DataTimeout = 10ms;
  Site.Server().SetRoute(TFixtureSite::kMainHost, TFixtureSite::IndexTarget(), Silent());
  Open();
  ASSERT_TRUE(LoadGirls());
  EXPECT_EQ(IndexRequests(), 50);
  EXPECT_EQ(Form->ListView2->topLevelItemCount(), 0);
  EXPECT_EQ(Form->Label5->text(), "0");
  // mid(7) drops the first seven characters of the site URL (its scheme), leaving the host part
  // that the fetch error names.
  EXPECT_EQ(LogMatching("ERR:"), QStringList{"ERR: Can not load page - " + Site.MainSiteUrl() + "/babes/ (" +
                                             Site.MainSiteUrl().mid(7) + ": no answer within 10 ms)"});
}

// With a one-hour bound, only closing the window can end the fetch. A live thread count of 0 right
// after reset shows that destruction waited for it, and a single request shows it made no retry.
TEST_F(Form1CatalogueTest, ClosingDuringLoadGirlsEndsTheFetch) {
  Environment.Fetch.DataTimeout = 1h;
  Site.Server().SetRoute(TFixtureSite::kMainHost, TFixtureSite::IndexTarget(), Silent());
  Open();
  Form->Button7Click();
  ASSERT_TRUE(PumpUntil([&] { return IndexRequests() == 1; }));
  Form.reset();
  EXPECT_EQ(task::LiveThreadCount(), 0);  // it ended within the wait at closing
  EXPECT_EQ(IndexRequests(), 1);
}

// Ann One's picture is stored byte for byte and gets icon 4. Bea's empty image body makes the
// image host answer 404, so she gets icon 6, no file, and one error line. The preview and
// CurrentPath stay on Ann One, the last name stored.
TEST_F(Form1CatalogueTest, PassStoresWhatArrivesAndMarksWhatDoesNot) {
  const QByteArray jpeg = fixture::MakeJpeg(640, 480);
  Site.AddName(fixture::MakeSiteName("Ann One", 1, 2, jpeg, 52001, {"1920x1200"}));
  Site.AddName(fixture::MakeSiteName("Bea O'Two", 1, 1, QByteArray()));  // the image host answers 404
  Site.SetNamesIndex({"Ann One", "Bea O'Two"});
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  Open();
  Form->SpinEdit1->setValue(1);  // one name at a time: the count and the preview end on the last
  ASSERT_TRUE(LoadGirls());
  Form->Button8->click();
  EXPECT_EQ(Form->Button8->text(), "STOP");
  ASSERT_TRUE(PassEnded());
  EXPECT_EQ(Items(), (QList<std::pair<QString, int>>{{"Ann One", 4}, {"Bea O'Two", 6}}));
  QFile stored(WorkDir.path() + "/AllGirls/Ann One.jpg");
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), jpeg);  // the bytes as sent
  EXPECT_FALSE(QFile::exists(WorkDir.path() + "/AllGirls/Bea O'Two.jpg"));
  EXPECT_EQ(Requests(TFixtureSite::kImageHost, TFixtureSite::ImageTarget("ann-one", "1920x1200", "52001")), 1);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(Site.MainSiteUrl() + "/bea-o-two/wallpapers/")) << log.join('\n').toStdString();
  // chopped(1) also drops the image host URL's last character, so the text matches the host named
  // in the error.
  EXPECT_EQ(LogMatching("ERR:"), QStringList{"ERR: Can not load - Bea O'Two (" + Site.ImageHostUrl().mid(7).chopped(1) +
                                              ": the site answered 404 Not Found)"});
  EXPECT_EQ(Form->Label3->text(), "Ann One");
  EXPECT_EQ(Form->CurrentPath, WorkDir.path() + "/AllGirls/Ann One.jpg");
  EXPECT_TRUE(Form->Image1->HasPicture());
  EXPECT_EQ(Form->Label5->text(), "Image: 2 of 2");
  EXPECT_EQ(Form->Button8->text(), "Load Images");  // the ended pass handed the button back
  EXPECT_FALSE(Form->LoadingThumbs);
}

// Each name costs at most its limits, counted at the site, and one name that
// cannot be stored never stops the pass.
TEST_F(Form1CatalogueTest, EachNameEndsWithinItsLimitsAndThePassGoesOn) {
  // Four ways for a name to end. "No Link" has no listing page: 50 page requests and its busy icon
  // 0 stays. "Narrow One" is refused for its width after 20 image requests. A 260-character name
  // cannot be a file name. "Last One" still gets stored after all three.
  Site.AddName(fixture::MakeSiteName("Narrow One", 1, 1, fixture::MakeJpeg(299, 400)));
  Site.AddName(fixture::MakeSiteName("Last One", 1, 1, fixture::MakeJpeg(640, 480)));
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  const QString tooLong(260, u'n');
  Open();
  Form->SpinEdit1->setValue(1);  // one name at a time: the log in the list's order
  for (const QString& name : {QString("No Link"), QString("Narrow One"), tooLong, QString("Last One")})
    Form->ListView2->AddItem(name);
  Form->Button8Click();
  ASSERT_TRUE(PassEnded());

  EXPECT_EQ(Items(), (QList<std::pair<QString, int>>{{"No Link", 0}, {"Narrow One", 6}, {tooLong, 6}, {"Last One", 4}}));
  EXPECT_EQ(Requests(TFixtureSite::kMainHost, "/no-link/wallpapers/"), 50);
  EXPECT_EQ(Requests(TFixtureSite::kImageHost, TFixtureSite::ImageTarget("narrow-one", "1280x1024", "1001")), 20);
  EXPECT_EQ(LogMatching("ERR:"), (QStringList{"ERR: Can not load - Narrow One (only 299 pixels wide)",
                                              "ERR: Can not save - " + tooLong + " (no file name can hold the name)"}));
  // No request contains the long name's letters, so the pass gave up on that name before it asked
  // the site for anything.
  for (const fixture::TRequestRecord& r : Site.Server().Requests()) EXPECT_FALSE(r.Target.contains("nnnn"));
  EXPECT_TRUE(QFile::exists(WorkDir.path() + "/AllGirls/Last One.jpg"));
}

// Names whose thumbnail is already on disk cost no request. The pass still counts them, so the
// label reaches 2 of 2.
TEST_F(Form1CatalogueTest, PassOverExistingThumbnailsMakesNoRequest) {
  Thumbnail("A.jpg");
  Thumbnail("B.jpg");
  Open();
  Form->Button8Click();
  ASSERT_TRUE(PassEnded());
  EXPECT_EQ(Items().size(), 2);
  for (const auto& item : Items()) EXPECT_EQ(item.second, 4);
  EXPECT_TRUE(Site.Server().Requests().empty());
  EXPECT_EQ(Form->Label5->text(), "Image: 2 of 2");
}

// The log is cleared after Load Girls, so the check below sees only the pass's own requests.
// Without AllGirls the pass ends before any request: icons stay -1 and one error line gives the
// system's reason.
TEST_F(Form1CatalogueTest, PassWithoutTheFolderEndsBeforeAnyRequest) {
  Site.AddName(fixture::MakeSiteName("Ann One", 1, 1, fixture::MakeJpeg(640, 480)));
  Site.AddName(fixture::MakeSiteName("Bea Two", 1, 1, fixture::MakeJpeg(640, 480)));
  Site.SetNamesIndex({"Ann One", "Bea Two"});
  Open();
  ASSERT_TRUE(LoadGirls());
  Site.Server().ClearLog();
  Form->Button8Click();
  ASSERT_TRUE(PassEnded());
  EXPECT_FALSE(QDir(WorkDir.path() + "/AllGirls").exists());  // never made by the program
  EXPECT_TRUE(Site.Server().Requests().empty());
  EXPECT_EQ(Items(), (QList<std::pair<QString, int>>{{"Ann One", -1}, {"Bea Two", -1}}));
  EXPECT_EQ(LogMatching("ERR:"), QStringList{"ERR: Can not save thumbnails - " + WorkDir.path() +
                                             "/AllGirls: No such file or directory"});
}

// A file that does not decode as a picture gets icon 6 and is left on disk. The pass goes on to B.
TEST_F(Form1CatalogueTest, UnreadableThumbnailDoesNotStopThePass) {
  Thumbnail("A.jpg", "no picture");
  Thumbnail("B.jpg");
  Open();
  Form->Button8Click();
  ASSERT_TRUE(PassEnded());
  auto items = Items();
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (QList<std::pair<QString, int>>{{"A", 6}, {"B", 4}}));
  EXPECT_TRUE(QFile::exists(WorkDir.path() + "/AllGirls/A.jpg"));  // kept as it is
}

// A hundred names at 50 fetches each keep the pass running long enough to stop it part way
// through.
TEST_F(Form1CatalogueTest, StopEndsThePassEarly) {
  QStringList names;  // none has a listing page, so each costs 50 fetches
  for (int n = 0; n < 100; ++n) names << "Name " + QString::number(n);
  Site.SetNamesIndex(names);
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  Open();
  ASSERT_TRUE(LoadGirls());
  Form->Button8Click();
  // Waits for the first progress text, so STOP comes after the pass has begun its names.
  ASSERT_TRUE(PumpUntil([&] { return Form->Label5->text().startsWith("Image: "); }));
  Form->Button8Click();
  // The button and the flag change at STOP itself, before the thread has ended.
  EXPECT_EQ(Form->Button8->text(), "Load Images");
  EXPECT_FALSE(Form->LoadingThumbs);
  ASSERT_TRUE(PassEnded());
  EXPECT_NE(Form->Label5->text(), "Image: 100 of 100");
  EXPECT_EQ(Icon(99), -1);  // never visited
}

// STOP while the pass looks for a name's link leaves its busy icon and says
// nothing; STOP while it fetches the picture gives the failed icon and its line.
TEST_F(Form1CatalogueTest, StopInTheLinkLoopOrTheImageLoopLeavesTheIconsAsTheyWere) {
  // Two silent routes: one stalls a listing page, the other stalls a picture. Each case waits on
  // one of them before pressing STOP.
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  Site.AddName(fixture::MakeSiteName("Slow Picture", 1, 1, fixture::MakeJpeg(640, 480)));
  const QByteArray image = TFixtureSite::ImageTarget("slow-picture", "1280x1024", "1001");
  Site.Server().SetRoute(TFixtureSite::kImageHost, image, Silent());
  Site.Server().SetRoute(TFixtureSite::kMainHost, "/slow-page/wallpapers/", Silent());
  const struct {
    const char* What;
    QString Name;
    int Host;
    QByteArray Target;
    int Icon;
    QStringList Errors;
  } cases[] = {
      {"in the link loop", "Slow Page", TFixtureSite::kMainHost, "/slow-page/wallpapers/", 0, {}},
      {"in the image loop", "Slow Picture", TFixtureSite::kImageHost, image, 6,
       {"ERR: Can not load - Slow Picture (" + Site.ImageHostUrl().mid(7).chopped(1) + ": stopped)"}},
  };
  // A fresh window per case, closed at the end of the loop, so each case starts with its own pass
  // and list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Site.Server().ClearLog();
    Open();
    Form->SpinEdit1->setValue(1);  // one name at a time: the second is never begun
    Form->ListView2->AddItem(c.Name);
    Form->ListView2->AddItem("Never Visited");
    Form->Button8Click();
    ASSERT_TRUE(WaitForRequest(c.Host, c.Target));
    Form->Button8Click();  // STOP
    ASSERT_TRUE(PassEnded());
    EXPECT_EQ(Items(), (QList<std::pair<QString, int>>{{c.Name, c.Icon}, {"Never Visited", -1}}));
    EXPECT_EQ(LogMatching("ERR:"), c.Errors);
    // One request means STOP ended the wait without a retry. The label shows the second name was
    // never begun.
    EXPECT_EQ(Requests(c.Host, c.Target), 1);
    EXPECT_EQ(Form->Label5->text(), "Image: 1 of 2");
    Form.reset();
  }
}

// The first pass's image request is never answered. A second pass, started while the first is
// still stuck in it, gets the picture on the next request.
TEST_F(Form1CatalogueTest, APassStartedWhileTheStoppedOneFinishesIsTheOnlyOneThatShows) {
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  const QByteArray jpeg = fixture::MakeJpeg(640, 480);
  Site.AddName(fixture::MakeSiteName("Ann One", 1, 1, jpeg));
  const QByteArray image = TFixtureSite::ImageTarget("ann-one", "1280x1024", "1001");
  fixture::TResponse once = Silent(1);  // the first request is never answered, the next one is
  once.Body = jpeg;
  Site.Server().SetRoute(TFixtureSite::kImageHost, image, once);
  Open();
  Form->ListView2->AddItem("Ann One");
  Form->Button8Click();
  ASSERT_TRUE(WaitForRequest(TFixtureSite::kImageHost, image));
  // STOP and "Load Images" at once: the first pass is still in its fetch.
  Form->Button8Click();
  // Second press right after STOP: the label reads STOP again, belonging to the new pass.
  Form->Button8Click();
  EXPECT_EQ(Form->Button8->text(), "STOP");
  ASSERT_TRUE(PassEnded());
  EXPECT_EQ(Items(), (QList<std::pair<QString, int>>{{"Ann One", 4}}));
  EXPECT_TRUE(LogMatching("ERR:").isEmpty());  // the stopped pass said nothing of its failed fetch
  // Exactly two requests, one per pass. The stored bytes come from the second pass's answer.
  EXPECT_EQ(Requests(TFixtureSite::kImageHost, image), 2);
  QFile stored(WorkDir.path() + "/AllGirls/Ann One.jpg");
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), jpeg);
}

// Closing during a silent image fetch ends the pass within the close. The single request shows no
// retry was made, and no file is written.
TEST_F(Form1CatalogueTest, ClosingDuringAPassEndsIt) {
  Environment.Fetch.DataTimeout = 1h;
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  Site.AddName(fixture::MakeSiteName("Ann One", 1, 1, fixture::MakeJpeg(640, 480)));
  const QByteArray image = TFixtureSite::ImageTarget("ann-one", "1280x1024", "1001");
  Site.Server().SetRoute(TFixtureSite::kImageHost, image, Silent());
  Open();
  Form->ListView2->AddItem("Ann One");
  Form->Button8Click();
  ASSERT_TRUE(WaitForRequest(TFixtureSite::kImageHost, image));
  Form.reset();
  EXPECT_EQ(task::LiveThreadCount(), 0);  // it ended within the wait at closing
  EXPECT_EQ(Requests(TFixtureSite::kImageHost, image), 1);
  EXPECT_FALSE(QFile::exists(WorkDir.path() + "/AllGirls/Ann One.jpg"));
}

// However a pass ends, the button reads "Load Images" again once it has, and
// the next press starts a new pass rather than stopping one that is gone.
TEST_F(Form1CatalogueTest, TheButtonOffersANewPassOnceThePassHasEnded) {
  // Each case ends a pass in a different way, then checks that the button offers a new pass and
  // that a press starts one.
  Environment.Fetch.DataTimeout = 1h;
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  Thumbnail("Stored One.jpg");
  Site.AddName(fixture::MakeSiteName("Slow Picture", 1, 1, fixture::MakeJpeg(640, 480)));
  const QByteArray image = TFixtureSite::ImageTarget("slow-picture", "1280x1024", "1001");
  Site.Server().SetRoute(TFixtureSite::kImageHost, image, Silent());
  const struct {
    const char* What;
    QStringList Names;
    std::function<void()> StopIt;  // none: the pass runs out of names
  } cases[] = {
      {"an empty list ends it at once", {}, {}},
      {"it runs out of names", {"Stored One", "Stored One"}, {}},
      {"STOP", {"Slow Picture"}, [&] { Form->Button8Click(); }},
      {"Start Batch stops it", {"Slow Picture"}, [&] { Form->Button3Click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Site.Server().ClearLog();
    Open();
    // Cleared because start-up lists the stored thumbnail. Each case's item list is exactly its
    // Names.
    Form->ListView2->clear();
    for (const QString& name : c.Names) Form->ListView2->AddItem(name);
    Form->Button8->click();
    EXPECT_EQ(Form->Button8->text(), "STOP");
    // Cases without StopIt leave the pass to end by itself. The others wait for the stalled image
    // request before stopping it.
    if (c.StopIt) {
      ASSERT_TRUE(WaitForRequest(TFixtureSite::kImageHost, image));
      c.StopIt();
    }
    ASSERT_TRUE(PassEnded());
    EXPECT_EQ(Form->Button8->text(), "Load Images");
    EXPECT_FALSE(Form->LoadingThumbs);
    // This new pass is ended by the window closing at Form.reset.
    Form->Button8->click();  // starts the next pass
    EXPECT_EQ(Form->Button8->text(), "STOP");
    EXPECT_TRUE(Form->LoadingThumbs);
    Form.reset();
  }
}

// A stopped pass that ends while a newer one runs leaves the button to the newer one.
TEST_F(Form1CatalogueTest, TheStoppedPassEndingLeavesTheNewerPassItsButton) {
  // STOP followed at once by a new pass: the stopped pass finishes later, and its end must not
  // reset the button of the pass that is now running.
  Environment.Fetch.DataTimeout = 1h;
  ASSERT_TRUE(QDir(WorkDir.path()).mkdir("AllGirls"));
  Site.AddName(fixture::MakeSiteName("Slow Picture", 1, 1, fixture::MakeJpeg(640, 480)));
  const QByteArray image = TFixtureSite::ImageTarget("slow-picture", "1280x1024", "1001");
  Site.Server().SetRoute(TFixtureSite::kImageHost, image, Silent());
  Open();
  Form->ListView2->AddItem("Slow Picture");
  Form->Button8Click();
  ASSERT_TRUE(WaitForRequest(TFixtureSite::kImageHost, image));
  Form->Button8Click();  // STOP
  Form->Button8Click();  // and a new pass at once, while the first still finishes
  // Two image requests and one live thread mean the first pass has ended while the second waits on
  // its silent request.
  ASSERT_TRUE(PumpUntil([&] { return Requests(TFixtureSite::kImageHost, image) == 2 && task::LiveThreadCount() == 1; }));
  EXPECT_EQ(Form->Button8->text(), "STOP");  // the first has reported, the second runs on
  EXPECT_TRUE(Form->LoadingThumbs);
  Form->Button8Click();
  ASSERT_TRUE(PassEnded());
  EXPECT_EQ(Form->Button8->text(), "Load Images");
  EXPECT_FALSE(Form->LoadingThumbs);
}

// One thread creation is refused. The press leaves the button and flag as they were, logs one
// reason, and starts no thread. The next press starts a pass as normal.
TEST_F(Form1CatalogueTest, APassWithoutAThreadLeavesTheButtonAndSaysWhy) {
  Thumbnail("A.jpg");
  Open();
  task::RefuseNextThreadCreations(1);
  Form->Button8Click();
  EXPECT_EQ(Form->Button8->text(), "Load Images");
  EXPECT_FALSE(Form->LoadingThumbs);
  EXPECT_EQ(task::LiveThreadCount(), 0);
  const QStringList errors = LogMatching("ERR: the thumbnails could not be loaded: ");
  EXPECT_EQ(errors.size(), 1) << LogLines().join('\n').toStdString();
  Form->Button8Click();  // the next press starts one
  EXPECT_EQ(Form->Button8->text(), "STOP");
  ASSERT_TRUE(PassEnded());
  EXPECT_EQ(Form->Button8->text(), "Load Images");
}

// "A" has a stored thumbnail and "Without" comes only from the index. Selecting "Without" clears
// the picture but keeps the label and CurrentPath of "A".
TEST_F(Form1CatalogueTest, SelectingANameShowsItsThumbnail) {
  Thumbnail("A.jpg");
  Site.SetNamesIndex({"Without"});
  Open();
  ASSERT_TRUE(LoadGirls());
  Form->ListView2->topLevelItem(0)->setSelected(true);
  ASSERT_TRUE(form1test::PreviewSettled(*Form));
  EXPECT_TRUE(Form->Image1->HasPicture());
  EXPECT_EQ(Form->Label3->text(), "A");
  EXPECT_EQ(Form->CurrentPath, WorkDir.path() + "/AllGirls/A.jpg");
  Form->ListView2->clearSelection();
  Form->ListView2->topLevelItem(1)->setSelected(true);
  EXPECT_FALSE(Form->Image1->HasPicture());
  EXPECT_EQ(Form->Label3->text(), "A");  // kept
  EXPECT_EQ(Form->CurrentPath, WorkDir.path() + "/AllGirls/A.jpg");
}

// CheckBox12 ticks every catalogue item, and Button9 adds each ticked name as a new ticked entry
// with Found 0 and Done No. Both lists are sorted, because only which names were added is checked,
// not their order.
TEST_F(Form1CatalogueTest, CheckAllThenAddSelectedFillsTheBatchList) {
  Thumbnail("A.jpg");
  Thumbnail("B.jpg");
  Open();
  Form->CheckBox12->setChecked(true);
  Form->Button9->click();
  QStringList added;
  for (int i = 0; i < Form->ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = Form->ListView1->topLevelItem(i);
    added << item->text(0);
    EXPECT_EQ(item->text(1), "0");
    EXPECT_EQ(item->text(2), "No");
    EXPECT_EQ(item->checkState(0), Qt::Checked);
    EXPECT_EQ(TListView::ImageIndex(item), 1);
  }
  added.sort();
  EXPECT_EQ(added, QStringList({"A", "B"}));
  QStringList stored;
  // The batch file is read straight from its path under the work folder, so what was saved can be
  // compared with what is shown.
  for (const control::TBatchEntry& e : control::LoadBatchFile(download::BatchFilePath(WorkDir.path()))) stored << e.Name;
  stored.sort();
  EXPECT_EQ(stored, added);
  for (int i = 0; i < Form->ListView2->topLevelItemCount(); ++i)
    EXPECT_EQ(Form->ListView2->topLevelItem(i)->checkState(0), Qt::Checked);  // ticks stay
}

// Batch.ini names each entry's section by its name: a name it cannot keep
// would be shown, never saved, and gone at the next reload.
TEST_F(Form1CatalogueTest, AddSelectedSkipsNamesTheBatchFileCannotKeepAndSaysSo) {
  // Three of the five index names have a leading blank, a trailing blank or a ']'. Each gets one
  // log line, in index order, and neither the list nor the file holds them.
  Site.SetNamesIndex({"Kept One", " Leading", "Trailing ", "Square ] Bracket", "Kept Two"});
  Open();
  ASSERT_TRUE(LoadGirls());
  Form->CheckBox12->setChecked(true);
  Form->Button9Click();
  QStringList added;
  for (int i = 0; i < Form->ListView1->topLevelItemCount(); ++i) added << Form->ListView1->topLevelItem(i)->text(0);
  EXPECT_EQ(added, (QStringList{"Kept One", "Kept Two"}));
  const QStringList errors = LogMatching("ERR: Can not add to the batch list - ");
  ASSERT_EQ(errors.size(), 3) << errors.join('\n').toStdString();
  EXPECT_TRUE(errors[0].startsWith("ERR: Can not add to the batch list - \" Leading\" ("));
  EXPECT_TRUE(errors[1].startsWith("ERR: Can not add to the batch list - \"Trailing \" ("));
  EXPECT_TRUE(errors[2].startsWith("ERR: Can not add to the batch list - \"Square ] Bracket\" ("));
  QStringList stored;
  for (const control::TBatchEntry& e : control::LoadBatchFile(download::BatchFilePath(WorkDir.path()))) stored << e.Name;
  EXPECT_EQ(stored, added);
}

}  // namespace
