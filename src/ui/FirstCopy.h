#pragma once
// The copy of the program that works in a folder answers a second copy started
// there: the second says so and ends, and the first comes to the front, as
// desktop programs do. The two meet at a local socket named after the folder.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace ui {

class TFirstCopy : public QObject {
  Q_OBJECT

 public:
  // Listens for later copies in `dir`; `show` runs on the UI thread for each.
  // Made only by the copy that holds the folder's lock.
  TFirstCopy(const QString& dir, std::function<void()> show);
  ~TFirstCopy() override;

  // Asks the copy that works in `dir` to come to the front; false when none
  // answered within `waitMs`.
  static bool AskToShow(const QString& dir, int waitMs = 1000);

 private:
  std::function<void()> Show_;
  QLocalServer* Server_ = nullptr;
};

}  // namespace ui
