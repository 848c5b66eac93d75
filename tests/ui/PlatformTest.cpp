// The desktop platform layer. Every address it opens is caught by URL handlers
// installed here and PATH points nowhere, so no program is ever started; the file
// manager, the notification server and the launcher are fakes on a private
// peer-to-peer D-Bus connection.

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusServer>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QtMath>
#include <atomic>
#include <functional>

#include "ui/UiTestSupport.h"
#include "control/FolderLock.h"
#include "control/RunCore.h"
#include "ui/DesktopPlatform.h"
#include "ui/PlatformTargets.h"

namespace ui::testing {

// Receives what QDesktopServices would have handed to the desktop.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Opened;
 public slots:
  void Catch(const QUrl& url) { Opened << url; }
};

// Stands in for the desktop's file manager on the D-Bus connection.
class TFakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  QList<QStringList> Shown;
  QStringList StartupIds;
 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    Shown << uris;
    StartupIds << startupId;
  }
};

// Stands in for the desktop's notification server.
class TFakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  struct TShown {
    QString AppName, Icon, Summary, Body;
    uint ReplacesId;
    QStringList Actions;
    QVariantMap Hints;
    int Timeout;
  };
  QList<TShown> Shown;
  static constexpr uint kFirstId = 41;
 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
    Shown << TShown{appName, icon, summary, body, replacesId, actions, hints, timeout};
    return kFirstId + uint(Shown.size()) - 1;
  }
  // A round trip: once it returns, the answers to every earlier call have arrived.
  QString Ping() { return "pong"; }
};

// Listens where a dock listens for the launcher entry's updates.
class TFakeLauncher : public QObject {
  Q_OBJECT
 public:
  QList<std::pair<QString, QVariantMap>> Updates;
 public slots:
  void Update(const QString& appUri, const QVariantMap& properties) { Updates << std::pair(appUri, properties); }
};

namespace {

TEST(UrlForTarget, PathsAreLocalFilesAndTheRestWebAddresses) {
  const std::pair<QString, QByteArray> cases[] = {
      {"/home/u/Wallpapers/Mary Ann Test", "file:///home/u/Wallpapers/Mary%20Ann%20Test"},
      {"/home/u/Wallpapers/A#1 (7).jpg", "file:///home/u/Wallpapers/A%231%20(7).jpg"},
      {"/home/u/Wallpapers/", "file:///home/u/Wallpapers"},
      {"/home/u/Wallpapers/Zoë", "file:///home/u/Wallpapers/Zo%C3%AB"},
      {"http://www.tamro.example", "http://www.tamro.example"},
      {"https://www.tamro.example/donate?x=1", "https://www.tamro.example/donate?x=1"},
      {"www.tamro.example", "http://www.tamro.example"},
  };
  for (const auto& [target, expected] : cases)
    EXPECT_EQ(UrlForTarget(target).toEncoded(), expected) << target.toStdString();
  EXPECT_TRUE(UrlForTarget("").isEmpty());
}

TEST(ContainingFolder, IsTheParentOfTheLastPart) {
  const std::pair<QString, QString> cases[] = {
      {"/w/Wallpapers/Kate/Preview.jpg", "/w/Wallpapers/Kate"},
      {"/w/Wallpapers/Kate/", "/w/Wallpapers"},
      {"/w", "/"},
      {"/", "/"},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(ContainingFolder(path), folder) << path.toStdString();
}

class DesktopPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedPath = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");  // should a handler ever miss, nothing can be started
    for (const char* scheme : {"file", "http", "https"})
      QDesktopServices::setUrlHandler(scheme, &Urls, "Catch");
  }
  void TearDown() override {
    for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    qputenv("PATH", SavedPath);
  }

  // A private bus: a D-Bus server in this process and a connection to it. With
  // `fileManager`, the server side offers it where the desktop's would be.
  QDBusConnection ConnectPeer(TFakeFileManager* fileManager) {
    return ConnectPeer([fileManager](QDBusConnection& side) {
      if (fileManager)
        side.registerObject("/org/freedesktop/FileManager1", fileManager, QDBusConnection::ExportAllSlots);
    });
  }
  // `serve` sets up the server side (ServerSide) before the first call can arrive.
  QDBusConnection ConnectPeer(std::function<void(QDBusConnection&)> serve) {
    Server = std::make_unique<QDBusServer>("unix:tmpdir=" + SocketDir.path());
    EXPECT_TRUE(Server->isConnected()) << Server->lastError().message().toStdString();
    QObject::connect(
        Server.get(), &QDBusServer::newConnection, Server.get(),
        [this, serve](const QDBusConnection& peer) {
          ServerSide = std::make_unique<QDBusConnection>(peer);
          serve(*ServerSide);
          PeerReady = true;
        },
        Qt::DirectConnection);  // registered before the first call can arrive
    QDBusConnection client = QDBusConnection::connectToPeer(Server->address(), "ui-test-peer");
    EXPECT_TRUE(client.isConnected()) << client.lastError().message().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([this] { return PeerReady.load(); }, 5000));
    return client;
  }
  // A signal from the server side, as the notification server sends them.
  void SendNotificationSignal(const char* name, uint id, const QVariant& second) {
    QDBusMessage signal =
        QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", name);
    signal << id << second;
    ServerSide->send(signal);
  }

  QByteArray SavedPath;
  TUrlCatcher Urls;
  QTemporaryDir SocketDir;
  std::unique_ptr<QDBusServer> Server;
  std::unique_ptr<QDBusConnection> ServerSide;
  std::atomic<bool> PeerReady{false};
};

TEST_F(DesktopPlatform, OpenHandsFilesFoldersAndAddressesToTheDesktop) {
  TDesktopPlatform platform(QDBusConnection("not connected"));
  EXPECT_TRUE(platform.Open("/w/Wallpapers/Mary Ann Test/1024x768/Mary Ann Test (12).jpg"));
  EXPECT_TRUE(platform.Open("www.tamro.example"));
  EXPECT_FALSE(platform.Open(""));  // nothing to open
  ASSERT_EQ(Urls.Opened.size(), 2);
  EXPECT_EQ(Urls.Opened[0], QUrl::fromLocalFile("/w/Wallpapers/Mary Ann Test/1024x768/Mary Ann Test (12).jpg"));
  EXPECT_EQ(Urls.Opened[1], QUrl("http://www.tamro.example"));
}

TEST_F(DesktopPlatform, ShowSelectedAsksTheFileManagerToSelectTheItem) {
  TFakeFileManager fileManager;
  {
    TDesktopPlatform platform(ConnectPeer(&fileManager));
    bool failed = false;
    platform.ShowSelected("/w/Wallpapers/Mary Ann Test/Preview.jpg", [&] { failed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.Shown.isEmpty(); }, 5000));
    // Let the reply arrive, so a wrongly taken fallback would show up below.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(failed);
  }
  QDBusConnection::disconnectFromPeer("ui-test-peer");
  ASSERT_EQ(fileManager.Shown.size(), 1);
  EXPECT_EQ(fileManager.Shown[0], QStringList{"file:///w/Wallpapers/Mary%20Ann%20Test/Preview.jpg"});
  EXPECT_EQ(fileManager.StartupIds[0], "");
  EXPECT_TRUE(Urls.Opened.isEmpty()) << "the folder was opened as well";
}

TEST_F(DesktopPlatform, ShowSelectedOpensTheFolderWhenNoFileManagerAnswers) {
  {
    TDesktopPlatform platform(ConnectPeer(nullptr));  // a bus, but nothing serves the call
    platform.ShowSelected("/w/Wallpapers/Mary Ann Test/Preview.jpg", [] { ADD_FAILURE() << "said to have failed"; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Urls.Opened.isEmpty(); }, 5000));
  }
  QDBusConnection::disconnectFromPeer("ui-test-peer");

  TDesktopPlatform offline(QDBusConnection("not connected"));  // no bus at all
  offline.ShowSelected("/w/Wallpapers/Mary Ann Test", [] { ADD_FAILURE() << "said to have failed"; });

  ASSERT_EQ(Urls.Opened.size(), 2);
  EXPECT_EQ(Urls.Opened[0], QUrl::fromLocalFile("/w/Wallpapers/Mary Ann Test"));
  EXPECT_EQ(Urls.Opened[1], QUrl::fromLocalFile("/w/Wallpapers"));
}

TEST_F(DesktopPlatform, WithoutAnOpenerOpenAndShowSelectedSaySo) {
  for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  const QByteArray browser = qgetenv("BROWSER");
  qunsetenv("BROWSER");  // PATH holds no xdg-open, and no browser is named either
  {
    TDesktopPlatform offline(QDBusConnection("not connected"));
    EXPECT_FALSE(offline.Open("/w/Wallpapers/Mary Ann Test"));
    int failed = 0;
    offline.ShowSelected("/w/Wallpapers/Mary Ann Test/Preview.jpg", [&] { ++failed; });
    EXPECT_EQ(failed, 1);

    TDesktopPlatform platform(ConnectPeer(nullptr));  // no file manager either: said once it answers
    platform.ShowSelected("/w/Wallpapers/Mary Ann Test/Preview.jpg", [&] { ++failed; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed == 2; }, 5000));
  }
  QDBusConnection::disconnectFromPeer("ui-test-peer");
  if (!browser.isNull()) qputenv("BROWSER", browser);
}

TEST_F(DesktopPlatform, TheRunsNotificationOpensItsFolderWhenClicked) {
  QGuiApplication::setDesktopFileName("example.tamro.Ostrana");
  TFakeNotificationServer server;
  {
    QDBusConnection client = ConnectPeer([&](QDBusConnection& side) {
      side.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots);
    });
    TDesktopPlatform platform(client);
    platform.NotifyRunDone({.Name = "Mary Ann Test", .Found = 46, .NotLoaded = 2, .Folder = "/w/Wallpapers/Mary Ann Test"});
    platform.NotifyRunDone({.Names = 2, .Found = 9, .NotLoaded = 0, .Folder = "/w/Wallpapers"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Shown.size() == 2; }, 5000));

    const auto& shown = server.Shown[0];
    const TNoticeText text = NoticeText({.Name = "Mary Ann Test", .Found = 46, .NotLoaded = 2});
    EXPECT_EQ(shown.Summary, text.Summary);
    EXPECT_EQ(shown.Body, text.Body);
    EXPECT_EQ(shown.ReplacesId, 0u);
    EXPECT_EQ(shown.Icon, "example.tamro.Ostrana");
    EXPECT_EQ(shown.Actions.value(0), "default");  // a click on the notification
    EXPECT_EQ(shown.Hints.value("desktop-entry").toString(), "example.tamro.Ostrana");
    EXPECT_EQ(shown.Hints.value("category").toString(), "transfer.complete");
    EXPECT_TRUE(shown.Hints.value("suppress-sound").toBool());
    EXPECT_EQ(shown.Timeout, -1);
    EXPECT_EQ(server.Shown[1].Summary, "Batch finished: 2 names");

    // Once the ids are back: a click on one that is not ours, another button,
    // one the server closed already, and last the first notification.
    // (Not a blocking call: the server answers on this very thread.)
    QDBusPendingCallWatcher ping(client.asyncCall(QDBusMessage::createMethodCall(
        QString(), "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Ping")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ping.isFinished(); }, 5000));
    ASSERT_FALSE(ping.isError());
    QCoreApplication::processEvents();
    const uint first = TFakeNotificationServer::kFirstId, second = first + 1;
    SendNotificationSignal("ActionInvoked", 7, QString("default"));
    SendNotificationSignal("ActionInvoked", second, QString("other"));
    SendNotificationSignal("NotificationClosed", second, 2u);
    SendNotificationSignal("ActionInvoked", second, QString("default"));
    SendNotificationSignal("ActionInvoked", first, QString("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Urls.Opened.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Urls.Opened, QList<QUrl>{QUrl::fromLocalFile("/w/Wallpapers/Mary Ann Test")});
  }
  QDBusConnection::disconnectFromPeer("ui-test-peer");
  QGuiApplication::setDesktopFileName(QString());
}

TEST_F(DesktopPlatform, TheLauncherEntryShowsTheProgressAndHidesIt) {
  TFakeLauncher launcher;
  {
    TDesktopPlatform platform(ConnectPeer([&](QDBusConnection& side) {
      side.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &launcher,
                   SLOT(Update(QString, QVariantMap)));
    }));
    // Without a desktop file name no launcher could match the program: nothing is sent.
    QGuiApplication::setDesktopFileName(QString());
    platform.ShowLauncherProgress(0.75);
    QGuiApplication::setDesktopFileName("example.tamro.Ostrana");
    platform.ShowLauncherProgress(0.25);
    platform.ShowLauncherProgress(1.5);  // brought into range
    platform.ShowLauncherProgress(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.Updates.size() == 3; }, 5000));
  }
  QDBusConnection::disconnectFromPeer("ui-test-peer");
  QGuiApplication::setDesktopFileName(QString());
  for (const auto& [uri, properties] : launcher.Updates) EXPECT_EQ(uri, "application://example.tamro.Ostrana.desktop");
  EXPECT_EQ(launcher.Updates[0].second, (QVariantMap{{"progress", 0.25}, {"progress-visible", true}}));
  EXPECT_EQ(launcher.Updates[1].second, (QVariantMap{{"progress", 1.0}, {"progress-visible", true}}));
  EXPECT_EQ(launcher.Updates[2].second, (QVariantMap{{"progress-visible", false}}));
}

TEST_F(DesktopPlatform, WithoutASessionBusNothingIsSent) {
  QGuiApplication::setDesktopFileName("example.tamro.Ostrana");
  TDesktopPlatform offline(QDBusConnection("not connected"));
  offline.NotifyRunDone({.Name = "Mary Ann Test", .Found = 1, .Folder = "/w/Wallpapers/Mary Ann Test"});
  offline.ShowLauncherProgress(0.5);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Urls.Opened.isEmpty());
  QGuiApplication::setDesktopFileName(QString());
}

// ---------------------------------------------------------------- message box

TEST(WrapAtBlanks, BreaksAtBlanksOutsideQuotesAndCutsOnlyAWordWiderThanAllowed) {
  const QFontMetrics metrics(QApplication::font());
  const auto wide = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)); };
  const struct {
    QString Text;
    int Width, Widest;
    QString Wrapped;
  } cases[] = {
      {"one two three", wide("one two"), 10000, "one two\nthree"},
      {"one two three", wide("one two three"), 10000, "one two three"},
      // A quoted folder is one word, and the lines widen to hold it.
      {"in \"a b c\" end", wide("in"), 10000, "in\n\"a b c\"\nend"},
      {"in \"a b c\" and \"d e\"", wide("in \"a b c\" and \"d"), 10000, "in \"a b c\" and\n\"d e\""},
      // A quote with none to close it holds nothing together.
      {"say \"aaa bbb ccc", wide("say"), 10000, "say\n\"aaa\nbbb\nccc"},
      {"a b\nc d", 10000, 10000, "a b\nc d"},
      {"a b\n\nc", wide("a"), 10000, "a\nb\n\nc"},
      // Wider than allowed at all: cut where each line is full.
      {"xxxxxxxxxx y", wide("xxx"), wide("xxxx"), "xxxx\nxxxx\nxx y"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WrapAtBlanks(c.Text, metrics, c.Width, c.Widest), c.Wrapped) << c.Text.toStdString();
}

// The lines `label` shows its text in, as it lays it out: wrapped to its
// width by Qt when it word-wraps, at the text's own line breaks otherwise.
QList<QTextLine> ShownLines(QTextLayout& layout, const QLabel& label) {
  QTextOption option;
  option.setWrapMode(label.wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
  layout.setText(QString(label.text()).replace(u'\n', QChar::LineSeparator));
  layout.setFont(label.font());
  layout.setTextOption(option);
  QList<QTextLine> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label.contentsRect().width());
    lines << line;
  }
  layout.endLayout();
  return lines;
}

// Shows `text` through ShowMessage and hands its box, once on screen, to
// `inspect`; then closes it, as the user's OK would.
void InspectMessage(TPlatform& platform, const QString& text, const std::function<void(QDialog&)>& inspect) {
  bool inspected = false;
  QDeadlineTimer bound(5000);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (box && box->isVisible()) {
      inspect(*box);
      inspected = true;
    } else if (!bound.hasExpired()) {
      return;
    }
    poll.stop();
    if (box) box->done(QDialog::Accepted);
  });
  poll.start(10);
  platform.ShowMessage(text);
  EXPECT_TRUE(inspected) << "no message box came up";
}

// Lines break at blanks only: a folder (blanks and all) or an address stays
// on one line, the text keeps the same room from both edges, and the box
// fits the screen, at the desktop's text size and at a large one.
TEST_F(DesktopPlatform, MessagesBreakTheirLinesOnlyAtBlanksOutsideAFolder) {
  site::TSiteUrls site;
  site.MainSiteUrl = "htp://www.a-wallpaper-site-with-a-long-name.example/galleries";
  QTemporaryDir parent;
  const QString folder = parent.path() + "/Wallpapers of the month/ostrana-downloads";
  ASSERT_TRUE(QDir().mkpath(folder));
  const control::TFolderLock first(folder);
  const control::TFolderLock second(folder);
  ASSERT_EQ(second.State(), control::TFolderLock::TState::HeldByAnother);
  const struct {
    const char* What;
    QString Text;
    QStringList Whole;  // parts no line may break
  } cases[] = {
      {"an unusable site address", control::SiteAddressProblem(site), {site.MainSiteUrl, "Settings.ini"}},
      {"a second copy", second.AnotherCopyMessage(), {'"' + folder + '"', "Settings.ini", "Batch.ini"}},
      {"a short message", "A download is under way. Start the batch once it has ended.",
       {"A download is under way. Start the batch once it has ended."}},
  };
  TDesktopPlatform platform(QDBusConnection("not connected"));
  for (const double scale : kFontScales) {
    const TScaledAppFont font(scale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.What) + " at font x" + std::to_string(scale));
      InspectMessage(platform, c.Text, [&](QDialog& box) {
        const QLabel* label = nullptr;
        for (const QLabel* candidate : box.findChildren<QLabel*>())
          if (QString(candidate->text()).replace(u'\n', u' ') == QString(c.Text).replace(u'\n', u' ')) label = candidate;
        ASSERT_NE(label, nullptr) << "the text, with line breaks for blanks at most";
        QTextLayout layout;
        const QList<QTextLine> lines = ShownLines(layout, *label);
        QStringList shown;
        qreal widest = 0;
        for (const QTextLine& line : lines) {
          const qsizetype start = line.textStart();
          if (start > 0) {
            EXPECT_TRUE(c.Text[start - 1] == u' ' || c.Text[start - 1] == u'\n')
                << "broken inside a word before \"" << c.Text.mid(start).left(20).toStdString() << '"';
          }
          shown << label->text().mid(start, line.textLength()).trimmed();
          widest = std::max(widest, line.naturalTextWidth());
        }
        for (const QString& part : c.Whole) {
          bool onOneLine = false;
          for (const QString& line : shown) onOneLine = onOneLine || line.contains(part);
          EXPECT_TRUE(onOneLine) << part.toStdString() << " in:\n" << shown.join('\n').toStdString();
        }
        EXPECT_LE(widest, label->contentsRect().width()) << "the longest line is cut off";
        const int left = label->x() + label->contentsRect().left();
        const int right = box.width() - left - qCeil(widest);
        EXPECT_GE(right, left) << "the text crowds the right edge";
        const QRect screen = box.screen()->availableGeometry();
        EXPECT_LE(box.frameGeometry().width(), screen.width());
      });
    }
  }
}

}  // namespace
}  // namespace ui::testing

#include "PlatformTest.moc"
