// One run, two faces: the same seed folder, the same site and Batch.ini,
// run once through the window (Start, then Start Batch) and once through
// ostrana-get (a name, then --batch). Both drive one run core, so what the site
// was asked, what lands on disk, Batch.ini afterwards and the account each
// face tells of its runs must not differ.
//
// ostrana-get prints the accounts but never the run's own log lines, so those
// come from a third folder run through the core as the command drives it, with
// an observer that keeps every line; the window's Log page is compared with it.
//
// Every face runs with one download thread, so the order of the log lines and
// of the requests is the same every time: the lines are compared in order.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/GetCommand.h"
#include "cli/Options.h"
#include "common/QtPrint.h"
#include "control/BatchList.h"
#include "control/IniFile.h"
#include "control/LastSession.h"
#include "control/RunCore.h"
#include "ui/form1/Form1TestSupport.h"
#include "download/DiskLayout.h"
#include "fixture/FixtureSite.h"
#include "fixture/Jpeg.h"

namespace {

using namespace std::chrono_literals;
using fixture::TFixtureSite;
using form1test::kBound;

// ---- The scenario --------------------------------------------------------

const QString kStartName = QStringLiteral("Sample Name");  // Start, or the command's name
const QStringList kNames{kStartName,  "Done Before", "Good One",  "Refused One", "Nobody",
                         "Held One",  "After One",   "After Two", "Blocked"};
// The picture each face is stopped on: its request is held unanswered.
const QByteArray kHeldTarget = TFixtureSite::ImageTarget("held-one", "1024x768", "3002");

QByteArray Picture(int id) { return fixture::MakeJpeg(640, 480, id); }

// The same content on every face's own site.
void Furnish(TFixtureSite& site) {
  // Two listing pages, three sizes in turn (id % 3: 1920x1200, 1024x768,
  // 1280x1024) of which two are ticked: 1001 is on disk already, 1002 comes,
  // 1003 and 1006 are not asked for, 1004 is missing (404) and 1005 too narrow.
  fixture::TSiteName sample =
      fixture::MakeSiteName(kStartName, 2, 3, {}, 1001, {"1024x768", "1280x1024", "1920x1200"});
  for (QList<fixture::TWallpaper>& page : sample.Pages)
    for (fixture::TWallpaper& w : page) w.Image = Picture(w.Id.toInt());
  sample.Pages[1][0].Image.clear();                        // 1004
  sample.Pages[1][1].Image = fixture::MakeJpeg(200, 150);  // 1005
  site.AddName(sample);

  auto add = [&](const QString& name, int links, int firstId) {
    fixture::TSiteName n = fixture::MakeSiteName(name, 1, links, {}, firstId, {"1024x768"});
    for (fixture::TWallpaper& w : n.Pages[0]) w.Image = Picture(w.Id.toInt());
    site.AddName(n);
  };
  add("Good One", 2, 2001);
  add("Held One", 3, 3001);
  add("After One", 1, 4001);
  add("Blocked", 1, 5001);
  // "Refused One": its first listing page is refused every time, so the site
  // could not be reached for it. "Nobody": the site knows no such name (404).
  fixture::TResponse busy;
  busy.Status = 503;
  busy.Body = "<html>busy</html>";
  site.Server().SetRoute(TFixtureSite::kMainHost, TFixtureSite::ListingTarget("refused-one", 1), busy);
  // The second picture of "Held One" is held until the run is stopped.
  fixture::TResponse held;
  held.Fault = fixture::TFault::Silent;
  site.Server().SetRoute(TFixtureSite::kImageHost, kHeldTarget, held);
}

// What each face is asked to do, from the same seed.
struct TScenario {
  std::optional<QString> Start;        // the name of a run of its own, before the batch
  QList<control::TBatchEntry> Before;  // Batch.ini as seeded
  QList<control::TBatchEntry> After;   // Batch.ini as both faces must leave it
  bool StopAtHeld = false;             // the batch is stopped once the held picture is asked for
  QString EndsAt{};                    // the entry the batch ends on, before its end; none: it runs through
  bool Blocked = false;                // a file stands where the folder of "Blocked" would go
};

// Refusals wait far longer than the next try takes to come, so every wait is
// met, and said, whatever the machine's load; the held picture is let go by
// the stop, never by the time-out.
cli::TGetTimings Timings() {
  cli::TGetTimings t;
  t.Download.FetchPause = 1ms;
  t.Fetch.DataTimeout = 20s;
  t.Fetch.Gate = {.BackoffFirst = 50ms, .BackoffCap = 50ms, .MaxRetryAfter = 2000ms, .MaxRefusals = 5};
  return t;
}

// ---- One face's folder and site, and what it left -----------------------

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The same seed in every face's folder; only [Site] differs, as each face has
// a site of its own.
struct TFace {
  void Seed(const TScenario& scenario) {
    Furnish(Site);
    const QByteArray settings = "[Site]\nMainSiteUrl=" + Site.MainSiteUrl().toUtf8() +
                                "\nWallpaperHostUrl=" + Site.WallpaperHostUrl().toUtf8() +
                                "\nImageHostUrl=" + Site.ImageHostUrl().toUtf8() +
                                "\n\n[Last Session]\nName=" + kStartName.toUtf8() +
                                "\nThreads=1\n1024x768=Yes\n1280x1024=No\n1920x1200=Yes\n";
    Seeded = Dir.isValid() && WriteFile(download::SettingsFilePath(Dir.path()), settings) &&
             control::TBatchFile(download::BatchFilePath(Dir.path()))
                 .Save(scenario.Before, control::TBatchSave::FromScratch) &&
             WriteFile(download::WallpaperFile(download::NameFolder(Dir.path(), kStartName).value_or(QString()),
                                               "1920x1200", kStartName, "1001"),
                       Picture(1001)) &&
             (!scenario.Blocked || WriteFile(Dir.filePath("Wallpapers/Blocked"), "not a folder"));
  }

  // The face's own addresses and folder, as the others would have them.
  QString Normalised(QString text) const {
    auto host = [](const QString& url) {
      return QRegularExpression(QRegularExpression::escape(QUrl(url).authority()) + "(?!\\d)");
    };
    return text.replace(host(Site.MainSiteUrl()), "{main}")
        .replace(host(Site.ImageHostUrl()), "{image}")
        .replace(Dir.path(), "{dir}");
  }

  // Each request as "main|image <head>", with the count of its kind.
  QMap<QString, int> Requests() const {
    QMap<QString, int> out;
    for (const fixture::TRequestRecord& r : Site.Server().Requests())
      ++out[(r.Host == TFixtureSite::kMainHost ? "main " : "image ") +
            Normalised(QString::fromUtf8(r.Raw)).replace("\r\n", " | ")];
    return out;
  }

  // Every folder (ending in "/") and file under the folder, with its bytes.
  // Settings.ini is the window's own: it keeps the last choices at closing,
  // while the command only reads it.
  QMap<QString, QByteArray> Tree() const {
    QMap<QString, QByteArray> out;
    QDirIterator it(Dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo info(it.next());
      const QString relative = QDir(Dir.path()).relativeFilePath(info.filePath());
      if (relative == "Settings.ini") continue;
      if (info.isDir()) {
        out[relative + u'/'];
      } else {
        QFile f(info.filePath());
        out[relative] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
      }
    }
    return out;
  }

  fixture::TFixtureSite Site;
  QTemporaryDir Dir;
  bool Seeded = false;
};

bool WasAsked(const fixture::TLoopbackServer& server, const QByteArray& target) {
  for (const fixture::TRequestRecord& r : server.Requests())
    if (r.Target == target) return true;
  return false;
}

// Sets `stop` once the site has been asked for the held picture, as Ctrl-C
// would come while it is on its way; or once `ended` says the run is over
// without it, so a run that never asks still ends the wait.
class TStopWhenHeld {
 public:
  TStopWhenHeld(const fixture::TLoopbackServer& server, std::atomic<bool>& stop)
      : Thread_([this, &server, &stop] {
          const auto deadline = std::chrono::steady_clock::now() + kBound;
          while (!Ended && std::chrono::steady_clock::now() < deadline) {
            const int seen = int(server.Requests().size());
            if (WasAsked(server, kHeldTarget)) {
              Asked = true;
              break;
            }
            server.WaitForRequests(seen + 1, 100ms);
          }
          stop = true;
        }) {}
  ~TStopWhenHeld() { Finish(); }
  TStopWhenHeld(const TStopWhenHeld&) = delete;
  TStopWhenHeld& operator=(const TStopWhenHeld&) = delete;

  void Finish() {
    Ended = true;
    if (Thread_.joinable()) Thread_.join();
  }

  std::atomic<bool> Asked{false};
  std::atomic<bool> Ended{false};

 private:
  std::thread Thread_;
};

// ---- Lines --------------------------------------------------------------

// The elapsed time that ends an account's end line differs from run to run.
QString WithoutElapsed(QString line) {
  static const QRegularExpression elapsed(QStringLiteral(", \\d+(:\\d\\d)+$"));
  return line.replace(elapsed, QStringLiteral(", {elapsed}"));
}

// A line of a name's account: its end line, or a failure under it.
bool IsAccountLine(const QString& line) {
  if (line.startsWith(QStringLiteral("  not loaded: "))) return true;
  for (const QString& name : kNames)
    if (line.startsWith(name + QStringLiteral(": "))) return true;
  return false;
}

// Lines only the window has, for its own controls: Stop's press, and the
// batch's turn to its next entry.
bool IsWindowOnlyLine(const QString& line) {
  return line == QStringLiteral("STOPPED by the user") || line == QStringLiteral("BATCH Mode: ON, Selecting Next Task...  ");
}

// The window's Log page, line by line as its lines came. The download phase
// starts the page afresh with the run's link list, then shows the search's
// lines again: that is the page's view of the run, not new lines of it.
class TLogPage {
 public:
  explicit TLogPage(ui::TForm1& form) : Form_(form) {
    // What the page holds before any run is not a line of one.
    if (const QString text = form.Log->toPlainText(); !text.isEmpty()) Shown_ = text.split(u'\n');
    Watch(form.Log->document());
    QObject::connect(form.Log, &QPlainTextEdit::textChanged, form.Log, [this] { Take(); });
  }

  QStringList Lines;

 private:
  // Only a fresh start takes text away or shows a document of its own; a new line only adds.
  void Watch(QTextDocument* document) {
    Document_ = document;
    QObject::connect(document, &QTextDocument::contentsChange, Form_.Log,
                     [this](int, int removed, int) { Restarted_ = Restarted_ || removed > 0; });
  }

  void Take() {
    if (QTextDocument* document = Form_.Log->document(); document != Document_) {
      Watch(document);
      Restarted_ = true;
    }
    const QString text = Form_.Log->toPlainText();
    const QStringList now = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (Restarted_) {
      Restarted_ = false;
      Replay_ = Form_.Run ? Form_.Run->SearchLog : QStringList();
    } else {
      if (now.mid(0, Shown_.size()) != Shown_) Lines << QStringLiteral("<the Log page lost lines>");
      for (qsizetype i = Shown_.size(); i < now.size(); ++i) {
        if (!Replay_.isEmpty() && now[i] == Replay_.first()) {
          Replay_.removeFirst();
          continue;
        }
        Replay_.clear();
        Lines << now[i];
      }
    }
    Shown_ = now;
  }

  ui::TForm1& Form_;
  bool Restarted_ = false;
  const QTextDocument* Document_ = nullptr;
  QStringList Shown_;   // the page as last seen
  QStringList Replay_;  // the search's lines still to be shown again
};

// Keeps every line the core tells, as ostrana-get would print them had it a log.
class TLineKeeper : public control::TBatchObserver {
 public:
  void Log(const QString& line) override {
    std::lock_guard lock(Mutex_);
    Lines_ << line;
  }
  void LinkEnded(const download::TLinkEnd&) override {}
  void EntryEnded(const QString&, const control::TRunReport&) override {}
  QStringList Lines() {
    std::lock_guard lock(Mutex_);
    return Lines_;
  }

 private:
  std::mutex Mutex_;
  QStringList Lines_;
};

// What a stdio stream was told, read back once the command has ended.
class TCaptured {
 public:
  TCaptured() : Stream(std::tmpfile()) {}
  ~TCaptured() {
    if (Stream) std::fclose(Stream);
  }
  TCaptured(const TCaptured&) = delete;
  TCaptured& operator=(const TCaptured&) = delete;
  QString Text() const {
    std::fflush(Stream);
    std::rewind(Stream);
    QByteArray all;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, Stream)) > 0;) all.append(buffer, qsizetype(n));
    return QString::fromUtf8(all);
  }
  std::FILE* Stream;
};

// Lists `a` and `b` line by line from their first difference, when they differ.
void ExpectSameLines(const char* what, const QStringList& a, const QStringList& b) {
  if (a == b) return;
  qsizetype first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  std::string text = std::string(what) + " differ from line " + std::to_string(first + 1) + ":\n  window:";
  for (qsizetype i = first; i < a.size(); ++i) text += "\n    " + a[i].toStdString();
  text += "\n  other:";
  for (qsizetype i = first; i < b.size(); ++i) text += "\n    " + b[i].toStdString();
  ADD_FAILURE() << text;
}

QStringList Listed(const QMap<QString, int>& requests) {
  QStringList out;
  for (auto it = requests.begin(); it != requests.end(); ++it) out << QString::number(it.value()) + "x " + it.key();
  return out;
}

QStringList Listed(const QMap<QString, QByteArray>& tree) {
  QStringList out;
  for (auto it = tree.begin(); it != tree.end(); ++it)
    out << it.key() + (it.key().endsWith(u'/') ? QString() : "  " + QString::number(it.value().size()) + " bytes, md5 " +
                                                                QString::fromLatin1(QCryptographicHash::hash(
                                                                    it.value(), QCryptographicHash::Md5).toHex()));
  return out;
}

// ---- The faces ----------------------------------------------------------

class Parity : public ::testing::Test {
 protected:
  // Seeds the three folders alike, runs each face and compares what they did.
  void RunAndCompare(const TScenario& scenario) {
    for (TFace* face : {&WindowFace, &CommandFace, &CoreFace}) {
      face->Seed(scenario);
      ASSERT_TRUE(face->Seeded);
    }
    ASSERT_NO_FATAL_FAILURE(RunWindow(scenario));
    ASSERT_NO_FATAL_FAILURE(RunCommand(scenario));
    ASSERT_NO_FATAL_FAILURE(RunCore(scenario));
    Compare(scenario);
  }

  // Start on the name, then Start Batch; the held picture's arrival is met
  // by Stop Batch and Stop, the user's way to stop a batch's entry.
  void RunWindow(const TScenario& scenario) {
    ui::TRecordingPlatform platform;
    const QString dir = WindowFace.Dir.path();
    ui::TEnvironment environment = ui::CompiledEnvironment(dir, platform);
    // [Site] of Settings.ini, as the program entry reads it.
    control::TIniFile settings;
    settings.Load(download::SettingsFilePath(dir));
    environment.Site = control::ReadSiteUrls(settings, environment.Site);
    environment.Download = Timings().Download;
    environment.Fetch = Timings().Fetch;
    environment.TimerInterval = 1h;  // the clock shows nothing compared here
    auto form = std::make_unique<ui::TForm1>(environment);
    TLogPage page(*form);
    auto idle = [&] { return !form->Working && !form->BatchMode && task::LiveThreadCount() == 0; };

    if (scenario.Start) {
      form->NameEdit->setEditText(*scenario.Start);
      form->Button1Click();
      ASSERT_TRUE(form1test::PumpUntil(idle));
    }
    form->Button3Click();
    if (scenario.StopAtHeld) {
      ASSERT_TRUE(form1test::PumpUntil([&] { return WasAsked(WindowFace.Site.Server(), kHeldTarget); }));
      form->Button3Click();  // "Stop Batch"
      form->Button1Click();  // "Stop"
    }
    ASSERT_TRUE(form1test::PumpUntil(idle));
    WindowLog = page.Lines;
    form.reset();  // the window closes; nothing changes on disk after this
  }

  // ostrana-get NAME, then ostrana-get --batch, stopped as Ctrl-C stops it
  // once the held picture is asked for.
  void RunCommand(const TScenario& scenario) {
    const QString dir = CommandFace.Dir.path();
    auto run = [&](const QStringList& args, const std::atomic<bool>& stop) {
      const cli::TParsedCommand parsed = cli::ParseGetOptions(args + QStringList{"--dir", dir}, QDir::currentPath());
      ASSERT_TRUE(parsed.Options) << parsed.Error.toStdString();
      cli::RunGetCommand(*parsed.Options, {.Out = CommandOut.Stream, .Err = CommandErr.Stream}, stop, Timings());
    };
    const std::atomic<bool> never{false};
    if (scenario.Start) {
      ASSERT_NO_FATAL_FAILURE(run({*scenario.Start}, never));
    }
    if (!scenario.StopAtHeld) {
      ASSERT_NO_FATAL_FAILURE(run({"--batch"}, never));
      return;
    }
    std::atomic<bool> stop{false};
    TStopWhenHeld ctrlC(CommandFace.Site.Server(), stop);
    ASSERT_NO_FATAL_FAILURE(run({"--batch"}, stop));
    ctrlC.Finish();
    ASSERT_TRUE(ctrlC.Asked) << "the command never asked for the held picture";
  }

  // The core as the command drives it, with the settings the command reads.
  void RunCore(const TScenario& scenario) {
    const QString dir = CoreFace.Dir.path();
    control::TIniFile ini;
    ini.Load(download::SettingsFilePath(dir));
    const control::TLastSession session = control::ReadLastSession(ini);
    control::TRunSettings settings;
    settings.Dir = dir;
    settings.Site = control::ReadSiteUrls(ini, site::TSiteUrls());
    settings.Fetch = Timings().Fetch;
    settings.Timings = Timings().Download;
    settings.Threads = control::ThreadCountFromText(session.Threads);
    for (download::TResolution r : download::FolderOrder())
      if (session.Sizes[r]) settings.Sizes.Include(r);

    const std::atomic<bool> never{false};
    if (scenario.Start) control::RunName(*scenario.Start, settings, CoreLines, never);
    if (!scenario.StopAtHeld) {
      control::RunBatch(settings, CoreLines, never);
      return;
    }
    std::atomic<bool> stop{false};
    TStopWhenHeld ctrlC(CoreFace.Site.Server(), stop);
    control::RunBatch(settings, CoreLines, stop);
    ctrlC.Finish();
    ASSERT_TRUE(ctrlC.Asked) << "the core never asked for the held picture";
  }

  void Compare(const TScenario& scenario) {
    // What the site was asked, as a multiset: the same heads, as often.
    const QStringList windowRequests = Listed(WindowFace.Requests());
    ExpectSameLines("the requests of the window and the command", windowRequests, Listed(CommandFace.Requests()));
    ExpectSameLines("the requests of the window and the core", windowRequests, Listed(CoreFace.Requests()));

    // The folders and files, to the byte; Batch.ini among them.
    const QStringList windowTree = Listed(WindowFace.Tree());
    ExpectSameLines("the files of the window and the command", windowTree, Listed(CommandFace.Tree()));
    ExpectSameLines("the files of the window and the core", windowTree, Listed(CoreFace.Tree()));
    EXPECT_EQ(control::LoadBatchFile(download::BatchFilePath(WindowFace.Dir.path())), scenario.After);

    // The accounts: the window logs each run's as the command prints it, but
    // for where a failure stands (indented under its name on the page, led by
    // the name in the command's plain lines) and the time each run took. The
    // command also tells each wait of the site's on a line of its own, where
    // the window's page has the run's own line for it; its closing lines (the
    // total over the names, the entries it never began) are its own.
    QStringList windowAccounts, windowWaits, commandAccounts, commandWaits, notStarted;
    static const QRegularExpression threadWait(QStringLiteral("^(Thread #\\d+  )?(?=waiting )"));
    for (const QString& line : WindowLog) {
      if (IsAccountLine(line)) windowAccounts << WithoutElapsed(WindowFace.Normalised(line));
      if (line.contains(threadWait)) windowWaits << QString(line).remove(threadWait);
    }
    for (QString line : CommandOut.Text().split(u'\n', Qt::SkipEmptyParts)) {
      if (line.startsWith(QStringLiteral("not started: "))) {
        notStarted = line.mid(13).split(QStringLiteral(", "));
        continue;
      }
      if (line.contains(QRegularExpression(QStringLiteral("^\\d+ names: ")))) continue;
      bool wait = false;
      for (const QString& name : kNames) {
        if (line.startsWith(name + QStringLiteral(": not loaded: "))) {
          line = "  " + line.mid(name.size() + 2);
        } else if (line.startsWith(name + QStringLiteral(": waiting "))) {
          line = line.mid(name.size() + 2);
          wait = true;
        } else {
          continue;
        }
        break;
      }
      if (wait)
        commandWaits << line;
      else
        commandAccounts << WithoutElapsed(CommandFace.Normalised(line));
    }
    ExpectSameLines("the accounts of the window and the command", windowAccounts, commandAccounts);
    ExpectSameLines("the waits of the window and the command", windowWaits, commandWaits);
    // What the command never began is what the window left ticked after the entry it ended on.
    QStringList leftTicked;
    bool after = false;
    for (const control::TBatchEntry& entry : control::LoadBatchFile(download::BatchFilePath(WindowFace.Dir.path()))) {
      if (after && entry.Checked) leftTicked << entry.Name;
      after = after || (!scenario.EndsAt.isEmpty() && entry.Name == scenario.EndsAt);
    }
    EXPECT_EQ(notStarted, leftTicked);
    // What the command says is wrong, the window's page says too.
    QStringList windowSaid;
    for (const QString& line : WindowLog) windowSaid << WindowFace.Normalised(line);
    for (const QString& line : CommandErr.Text().split(u'\n', Qt::SkipEmptyParts)) {
      const QString said = line.startsWith(QStringLiteral("ostrana-get: ")) ? "ERR: " + line.mid(13) : line;
      EXPECT_TRUE(windowSaid.contains(CommandFace.Normalised(said)))
          << "the command said, the window did not: " << line.toStdString();
    }

    // The run's own lines: the search's, the workers', the waits'. The window's
    // page also has its accounts (compared above) and its own controls' lines.
    QStringList windowLines, coreLines;
    for (const QString& line : WindowLog)
      if (!IsAccountLine(line) && !IsWindowOnlyLine(line)) windowLines << WindowFace.Normalised(line);
    for (const QString& line : CoreLines.Lines()) coreLines << CoreFace.Normalised(line);
    ExpectSameLines("the log lines of the window and the core", windowLines, coreLines);
  }

  TFace WindowFace, CommandFace, CoreFace;
  QStringList WindowLog;
  TCaptured CommandOut, CommandErr;
  TLineKeeper CoreLines;
};

// A name of its own, then a batch: an entry done before and left alone, one
// done now, one whose site keeps refusing (passed over, still ticked), one
// stopped while a picture of it is on its way, one never begun after it and an
// unticked one. The name has a wallpaper on disk already, sizes not ticked, a
// picture the site lacks and one too narrow.
TEST_F(Parity, AStartAndABatchWithARefusedAndAStoppedEntryAreTheSameThroughTheWindowAndTheCommand) {
  RunAndCompare({.Start = kStartName,
                 .Before = {{"Done Before", "4", "Yes", false},
                            {"Good One", "0", "No", true},
                            {"Refused One", "0", "No", true},
                            {"Held One", "2", "Yes", true},
                            {"After One", "0", "No", true},
                            {"After Two", "0", "No", false}},
                 .After = {{"Done Before", "4", "Yes", false},
                           {"Good One", "2", "Yes", false},
                           {"Refused One", "0", "No", true},
                           {"Held One", "2", "Yes", true},
                           {"After One", "0", "No", true},
                           {"After Two", "0", "No", false}},
                 .StopAtHeld = true,
                 .EndsAt = "Held One"});
  // The stop came at the held picture in every face: nothing after it was asked.
  for (const TFace* face : {&WindowFace, &CommandFace, &CoreFace}) {
    const fixture::TLoopbackServer& server = face->Site.Server();
    EXPECT_EQ(server.RequestCount(TFixtureSite::kImageHost, kHeldTarget), 1);
    EXPECT_EQ(server.RequestCount(TFixtureSite::kImageHost, TFixtureSite::ImageTarget("held-one", "1024x768", "3003")), 0);
    EXPECT_EQ(server.RequestCount(TFixtureSite::kMainHost, TFixtureSite::ListingTarget("after-one", 1)), 0);
  }
}

// The site's 404 for a name's first listing page says it has no such name:
// the batch records the entry with none found and goes on. Neither face has
// stopped anything, and no worker has links to go through.
TEST_F(Parity, ABatchEntryTheSiteListsNoWallpapersForIsTheSameThroughTheWindowAndTheCommand) {
  RunAndCompare({.Start = std::nullopt,
                 .Before = {{"Nobody", "0", "No", true}, {"Good One", "0", "No", true}},
                 .After = {{"Nobody", "0", "Yes", false}, {"Good One", "2", "Yes", false}}});
}

// A folder that cannot be made stops the run and the batch with one line; the
// entry stays ticked for when it can, and the account of the run still ends
// the log, as the command prints it.
TEST_F(Parity, ANameWhoseFolderCanNotBeMadeStopsTheBatchTheSameThroughTheWindowAndTheCommand) {
  RunAndCompare({.Start = std::nullopt,
                 .Before = {{"Blocked", "0", "No", true}, {"Good One", "0", "No", true}},
                 .After = {{"Blocked", "0", "No", true}, {"Good One", "0", "No", true}},
                 .EndsAt = "Blocked",
                 .Blocked = true});
}

}  // namespace
