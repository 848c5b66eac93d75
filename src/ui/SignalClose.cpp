#include "ui/SignalClose.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace ui {

namespace {

int gPipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int number) {
  const int saved = errno;
  const char byte = char(number);
  // Nothing else is safe in a handler; a full pipe has a close pending already.
  (void)!write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TSignalClose::TSignalClose(std::function<void()> close) : Close_(std::move(close)) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) return;
  Notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(Notifier_, &QSocketNotifier::activated, this, &TSignalClose::Arrived);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) sigaction(number, &action, nullptr);
}

TSignalClose::~TSignalClose() {
  // A signal from here on ends the program as it would have without us.
  for (int number : kSignals) signal(number, SIG_DFL);
  delete Notifier_;
  for (int& fd : gPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void TSignalClose::Arrived() {
  char bytes[16];
  while (read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  if (Close_) Close_();
}

}  // namespace ui
