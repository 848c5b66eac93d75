#pragma once
// SIGTERM (a desktop's log-out, kill), SIGINT and SIGHUP end the program as
// closing its window does: the run stops, the settings are saved and the
// folder's lock goes. The handler only writes the signal's number into a
// pipe; the event loop reads it and closes the windows.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace ui {

class TSignalClose : public QObject {
  Q_OBJECT

 public:
  // `close` runs on the UI thread once one of the signals has arrived. Only
  // one such object may exist at a time.
  explicit TSignalClose(std::function<void()> close);
  ~TSignalClose() override;
  TSignalClose(const TSignalClose&) = delete;
  TSignalClose& operator=(const TSignalClose&) = delete;

 private:
  void Arrived();

  std::function<void()> Close_;
  QSocketNotifier* Notifier_ = nullptr;
};

}  // namespace ui
