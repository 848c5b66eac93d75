#pragma once
// The batch's decisions, shared by the window's "Start Batch" and
// `ostrana-get --batch`: which entry runs next, and what becomes of an entry
// once its run has ended or could not start.

#include <QList>
#include <QStringList>

#include "control/BatchList.h"

namespace control {

struct TRunReport;

// What a batch does with an entry once its run has ended or could not start.
enum class TBatchStep {
  Record,    // the run went to its end: Found, "Yes", unticked, and the batch goes on
  Untick,    // no folder can hold its name: unticked, so it stops no later batch; the batch goes on
  PassOver,  // its site could not be reached: it stays ticked, and the batch goes on
  End,       // stopped, a disk that takes no file, or site addresses no entry can mend: it stays ticked
};
TBatchStep BatchStepAfter(const TRunReport& report);

// An entry whose run went to its end.
void RecordBatchRun(TBatchEntry& entry, int found);

// One batch from its start to its end. The entries passed over are this
// batch's own memory, kept by section as Batch.ini tells entries apart, so a
// list reloaded or edited meanwhile still finds them; the next batch tries
// them again.
class TBatchCycle {
 public:
  // The first ticked entry this batch has not passed over; -1 when none is left.
  qsizetype Next(const QList<TBatchEntry>& entries) const;
  // Applies the step `report` calls for to `entry` and returns it.
  TBatchStep After(TBatchEntry& entry, const TRunReport& report);
  int PassedOver() const { return static_cast<int>(PassedOver_.size()); }

 private:
  bool WasPassedOver(const QString& name) const;
  QStringList PassedOver_;
};

}  // namespace control
