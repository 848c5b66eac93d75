/*
 * Decides what a batch does with an entry once its run has ended, and applies that to the entry. A
 * caller takes an index from Next, runs that entry, and passes the report to After. After picks
 * the step through BatchStepAfter and then unticks, records or remembers the entry. Remembered
 * names make Next skip those entries for as long as the cycle object lives.
 */
#include "control/BatchCycle.h"

#include "control/IniFile.h"
#include "control/RunCore.h"

namespace control {

// A refusal is checked first: no run took place then, so Stopped and Outcome say nothing.
TBatchStep BatchStepAfter(const TRunReport& report) {
  switch (report.Refusal) {
    case TRunStart::TRefusal::None: break;
    case TRunStart::TRefusal::NoName:
    case TRunStart::TRefusal::BadFolder: return TBatchStep::Untick;
    case TRunStart::TRefusal::NoSizes:
    case TRunStart::TRefusal::BadAddress:
    case TRunStart::TRefusal::NoSite: return TBatchStep::End;
  }
  if (report.Stopped) return TBatchStep::End;
  if (report.Outcome == TSearchOutcome::Unreachable) return TBatchStep::PassOver;
  return TBatchStep::Record;
}

void RecordBatchRun(TBatchEntry& entry, int found) {
  entry.Found = QString::number(found);
  entry.Done = QStringLiteral("Yes");
  entry.Checked = false;
}

bool TBatchCycle::WasPassedOver(const QString& name) const {
  for (const QString& passed : PassedOver_)
    if (TIniFile::SameSection(passed, name)) return true;
  return false;
}

qsizetype TBatchCycle::Next(const QList<TBatchEntry>& entries) const {
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (entries[i].Checked && !WasPassedOver(entries[i].Name)) return i;
  return -1;
}

TBatchStep TBatchCycle::After(TBatchEntry& entry, const TRunReport& report) {
  const TBatchStep step = BatchStepAfter(report);
  switch (step) {
    case TBatchStep::Record: RecordBatchRun(entry, report.Found); break;
    case TBatchStep::Untick: entry.Checked = false; break;
    case TBatchStep::PassOver: PassedOver_ << entry.Name; break;
    case TBatchStep::End: break;
  }
  return step;
}

}  // namespace control
