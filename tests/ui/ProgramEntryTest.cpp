// The program itself, started as a user starts it: --help and --version print
// and end without a display and without touching the folder; a signal ends
// the window as closing it does, saving the settings and releasing the lock.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "common/QtPrint.h"

namespace {

using namespace std::chrono_literals;

// Whether process `pid` has a handler of its own for `number`: only then may
// a test send it the signal and expect more than the default end.
bool Catches(qint64 pid, int number) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (number - 1)) & 1;
  return false;
}

TEST(ProgramEntry, HelpAndVersionPrintAndEndTouchingNothing) {
  const struct {
    const char* argument;
    const char* starts;
  } cases[] = {{"--help", "Usage: ostrana"}, {"-h", "Usage: ostrana"}, {"--version", "ostrana "}, {"-V", "ostrana "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    QTemporaryDir folder;
    QProcess program;
    program.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all: printing needs none.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(OSTRANA), {c.argument});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.starts));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  }
}

TEST(ProgramEntry, ASignalEndsTheWindowAsAClose) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    QTemporaryDir folder;
    QFile settings(folder.filePath("Settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Last Session]\nName=Ann Test\nThreads=7\n");
    settings.close();
    QProcess program;
    program.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(OSTRANA), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto bound = std::chrono::steady_clock::now() + 20s;
    while (!Catches(program.processId(), number) && std::chrono::steady_clock::now() < bound)
      std::this_thread::yield();
    ASSERT_TRUE(Catches(program.processId(), number)) << "the window never came up";
    ASSERT_TRUE(QFile::exists(folder.filePath(".ostrana.lock")));
    ::kill(pid_t(program.processId()), number);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(".ostrana.lock")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray saved = settings.readAll();
    settings.close();
    // Written at the end, in the program's own form.
    EXPECT_TRUE(saved.contains("Name=Ann Test")) << saved.constData();
    EXPECT_TRUE(saved.contains("AllResolutions=")) << saved.constData();
  }
}

}  // namespace
