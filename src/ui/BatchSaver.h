#pragma once
// Batch.ini written on a thread of its own. A save of thousands of entries
// (the text of every section, then a write the disk confirms) would hold the
// window for tens of milliseconds; the UI thread only hands over a copy of the
// list and goes on. Saves asked for while one is written merge into a single
// save of the newest list, which leaves the file as saving each in turn would.

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "control/BatchList.h"
#include "download/FileStore.h"

namespace ui {

class TBatchSaver {
 public:
  // `failed` is told, on the saver's thread and without waiting for anything,
  // that a save failed; TakeFailures then gives its log line. It is never
  // called once Close has begun.
  TBatchSaver(QString path, std::function<void()> failed);
  // Closes with a bound of a few seconds.
  ~TBatchSaver();
  TBatchSaver(const TBatchSaver&) = delete;
  TBatchSaver& operator=(const TBatchSaver&) = delete;

  // Hands the list over to be written; returns at once. Not after Close.
  void Save(QList<control::TBatchEntry> entries, control::TBatchSave mode);
  // Writes the list on the calling thread, after every save handed over
  // before it, and tells how that went (it is no failure to take): for a step
  // that reads the file next.
  download::TWriteResult SaveNow(QList<control::TBatchEntry> entries, control::TBatchSave mode);
  // The file's entries, read once every save handed over has been written.
  QList<control::TBatchEntry> Load();

  // A save handed over has not been written yet.
  bool Pending() const;
  // "ERR: Can not save - ..." for each save that failed since the last call.
  QStringList TakeFailures();

  // Waits up to `bound` for the saves handed over to be written, then lets
  // the thread go; a save still under way after that finishes by itself.
  // Gives the failures not yet taken.
  QStringList Close(std::chrono::milliseconds bound);

 private:
  struct TState;
  const std::shared_ptr<TState> State_;
};

}  // namespace ui
