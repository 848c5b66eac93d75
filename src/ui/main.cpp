// Program entry: --help and --version on the terminal; else the application,
// the engine's hand-offs wired to the event loop, the folder's lock, the main
// window, then the About window, then the loop until the main window closes,
// by the user or by SIGTERM, SIGINT or SIGHUP.

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "control/FolderLock.h"
#include "control/IniFile.h"
#include "control/LastSession.h"
#include "download/DiskLayout.h"
#include "site/Fetch.h"
#include "ui/Artwork.h"
#include "ui/DesktopPlatform.h"
#include "ui/EngineWakeUp.h"
#include "ui/Environment.h"
#include "ui/FirstCopy.h"
#include "ui/SignalClose.h"
#include "ui/TAbout.h"
#include "ui/TForm1.h"

namespace {

int RunWindows(const QString& dir, ui::TPlatform& platform) {
  ui::TEnvironment environment = ui::CompiledEnvironment(dir, platform);
  // Proxies and certificates as the user's environment sets them.
  environment.Fetch = site::ProcessFetchOptions();
  // An optional [Site] section of Settings.ini points the program at another site.
  control::TIniFile settings;
  settings.Load(download::SettingsFilePath(environment.Dir));
  environment.Site = control::ReadSiteUrls(settings, environment.Site);

  ui::TForm1 Form1(environment);
  ui::TAbout About(environment);  // hidden until "About" is pressed
  Form1.About = &About;
  // A signal closes the windows as the user would: the window's end stops the
  // run and saves the settings, and the lock goes with RunInWorkingFolder.
  const ui::TSignalClose closeOnSignal([] {
    QApplication::closeAllWindows();
    QApplication::quit();  // also ends a message box's own loop
  });
  // A second copy started here comes to this one, which comes to the front.
  const ui::TFirstCopy firstCopy(dir, [&Form1] {
    if (Form1.isMinimized()) Form1.showNormal();
    Form1.raise();
    Form1.activateWindow();
  });
  Form1.show();
  return QApplication::exec();
}

// Taken before anything in the folder is read or written, and held until the
// windows are gone: a second copy here ends without touching a file.
int RunInWorkingFolder(ui::TPlatform& platform) {
  const QString dir = QDir::currentPath();
  const control::TFolderLock lock(dir);
  if (lock.State() == control::TFolderLock::TState::HeldByAnother) {
    ui::TFirstCopy::AskToShow(dir);
    platform.ShowMessage(lock.AnotherCopyMessage());
    return 1;
  }
  if (lock.State() == control::TFolderLock::TState::Unavailable) {
    // Whatever the user does, nothing can be kept there: the window says so
    // (a menu start shows no standard error).
    platform.ShowMessage("Nothing can be written into the folder \"" + dir +
                         "\": the settings, the batch list and the downloads will not be kept.");
  }
  lock.RemoveLeftovers();
  return RunWindows(dir, platform);
}

}  // namespace

// What `ostrana --help` prints.
const char kHelp[] =
    "Usage: ostrana [--help] [--version]\n"
    "\n"
    "Opens the Ostrana wallpaper downloader's window in the current folder, which\n"
    "holds its downloads (Wallpapers/, AllGirls/) and its settings (Settings.ini,\n"
    "Batch.ini). Only one copy works in a folder at a time.\n"
    "\n"
    "  -h, --help     print this help and end\n"
    "  -V, --version  print the version and end\n"
    "\n"
    "ostrana-get does the same work without a window; see ostrana-get --help.\n";

// --help and --version print and end, touching no folder and needing no display.
int PrintAndEnd(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
      std::puts("ostrana " OSTRANA_VERSION);
      return 0;
    }
  }
  return -1;
}

int main(int argc, char** argv) {
  if (const int printed = PrintAndEnd(argc, argv); printed >= 0) return printed;
  QApplication app(argc, argv);
  app.setWindowIcon(ui::ApplicationIcon());
  // Matches the windows to the installed desktop entry (its icon, its name in
  // the task bar and the notifications).
  QGuiApplication::setDesktopFileName(QStringLiteral(OSTRANA_APP_ID));

  ui::WireEngineToEventLoop();

  int result = 1;
  {
    ui::TDesktopPlatform platform;
    const QString problem = qEnvironmentVariable("OSTRANA_LAUNCH_PROBLEM");
    if (!problem.isEmpty()) {
      // The menu's launcher could not give the program its folder; a menu
      // start shows no standard error, so the program says why and ends,
      // touching nothing.
      platform.ShowMessage(problem);
    } else {
      result = RunInWorkingFolder(platform);
    }
  }
  ui::UnwireEngine();
  return result;
}
