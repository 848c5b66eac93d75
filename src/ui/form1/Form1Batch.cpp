// The batch list: names queued on the "Batch List" page and downloaded one
// after another, each by an ordinary download run, with Batch.ini as its store.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>

#include "control/BatchList.h"
#include "control/IniFile.h"
#include "control/RunCore.h"
#include "download/DiskLayout.h"
#include "ui/Platform.h"
#include "ui/TForm1.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TListView.h"

namespace ui {

namespace {

constexpr int kFoundColumn = 1;
constexpr int kDoneColumn = 2;

control::TBatchEntry EntryOf(const QTreeWidgetItem& item) {
  control::TBatchEntry entry;
  entry.Name = item.text(0);
  entry.Found = item.text(kFoundColumn);
  entry.Done = item.text(kDoneColumn);
  entry.Checked = item.checkState(0) == Qt::Checked;
  return entry;
}

QList<control::TBatchEntry> EntriesOf(const TListView& list) {
  QList<control::TBatchEntry> entries;
  for (int i = 0; i < list.topLevelItemCount(); ++i) entries << EntryOf(*list.topLevelItem(i));
  return entries;
}

void ShowEntry(QTreeWidgetItem& item, const control::TBatchEntry& entry) {
  item.setText(kFoundColumn, entry.Found);
  item.setText(kDoneColumn, entry.Done);
  item.setCheckState(0, entry.Checked ? Qt::Checked : Qt::Unchecked);
}

// Made apart and appended in one step: the list takes thousands at about the
// cost of one.
void AddEntries(TListView& list, const QList<control::TBatchEntry>& entries) {
  QList<QTreeWidgetItem*> items;
  items.reserve(entries.size());
  for (const control::TBatchEntry& entry : entries) {
    QTreeWidgetItem* item = list.NewItem(entry.Name);
    ShowEntry(*item, entry);
    list.SetImageIndex(item, kIdleIcon);
    items << item;
  }
  list.AppendItems(items);
}

control::TBatchEntry NewEntry(const QString& name) {
  control::TBatchEntry entry;
  entry.Name = name;  // exactly as given, blanks and all
  entry.Checked = true;
  return entry;
}

// Why a name cannot be an entry: Batch.ini names the entry's section by it,
// and would lose the entry or change its name.
const QString kNameRule = QStringLiteral(
    "Batch.ini can not keep a name that is blank, holds \"]\" or a line break, or begins or ends with a blank");

}  // namespace

TBatchSaver& TForm1::BatchStore() {
  // The saver tells of a failure without waiting: it may be writing while
  // this thread waits for it.
  if (!BatchSaver)
    BatchSaver = std::make_unique<TBatchSaver>(download::BatchFilePath(Dir), [this] {
      QMetaObject::invokeMethod(this, [this] { LogBatchSaveFailures(); }, Qt::QueuedConnection);
    });
  return *BatchSaver;
}

bool TForm1::BatchSavePending() const { return BatchSaver && BatchSaver->Pending(); }

void TForm1::LogBatchSaveFailures() {
  // The list stays as shown and the old file as it was; the next save tries again.
  for (const QString& line : BatchStore().TakeFailures()) AddLog(line);
}

int TForm1::FindBatchEntry(const QString& name) const {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
    if (control::TIniFile::SameSection(ListView1->topLevelItem(i)->text(0), name)) return i;
  return -1;
}

control::TBatchStep TForm1::ApplyBatchStep(const control::TRunReport& report) {
  QTreeWidgetItem* item = ListView1->topLevelItem(BatchIDX);
  // An entry removed while it ran keeps nothing of it.
  if (!item) return control::BatchStepAfter(report);
  control::TBatchEntry entry = EntryOf(*item);
  const control::TBatchStep step = BatchCycle.After(entry, report);
  ShowEntry(*item, entry);
  ListView1->SetImageIndex(item, kIdleIcon);
  SaveList();
  return step;
}

void TForm1::BatchRunEnded(const download::TDownloadRun& run, const control::TRunReport& report) {
  AddLog("BATCH Mode: ON, Selecting Next Task...  ");
  switch (ApplyBatchStep(report)) {
    case control::TBatchStep::Record: CountBatchRun(run); break;
    case control::TBatchStep::PassOver: ++BatchNotice.Unreached; break;
    case control::TBatchStep::Untick: break;
    case control::TBatchStep::End: Button3Click(); break;  // "Stop Batch"
  }
  if (BatchMode) StartNext();
  if (!BatchMode) NotifyBatchEnd();  // that was the last entry
}

void TForm1::AddBatchEntries(const QStringList& names) {
  QList<control::TBatchEntry> added;
  for (const QString& name : names) {
    if (control::TIniFile::HoldsSectionName(name))
      added << NewEntry(name);
    else
      AddLog("ERR: Can not add to the batch list - \"" + name + "\" (" + kNameRule + ")");
  }
  AddEntries(*ListView1, added);
  // Replaces the old file only once the new one is complete, so nothing is
  // lost; written here, as the reload reads it next.
  const download::TWriteResult saved = BatchStore().SaveNow(EntriesOf(*ListView1), control::TBatchSave::FromScratch);
  if (saved)
    LoadList();
  else
    AddLog("ERR: Can not save - " + saved.Describe());
}

void TForm1::SaveList() { SaveBatch(control::TBatchSave::Update); }

void TForm1::SaveBatch(control::TBatchSave mode) { BatchStore().Save(EntriesOf(*ListView1), mode); }

void TForm1::LoadList() { ShowBatchList(BatchStore().Load()); }

void TForm1::ShowBatchList(const QList<control::TBatchEntry>& entries) {
  // The entry under way is found again by its section, as the file matches
  // it, so the run's result still reaches it after the reload; gone, nothing
  // is recorded.
  const QTreeWidgetItem* running = BatchMode ? ListView1->topLevelItem(BatchIDX) : nullptr;
  const QString runningName = running ? running->text(0) : QString();
  ListView1->clear();
  AddEntries(*ListView1, entries);
  if (!BatchMode) return;
  BatchIDX = running ? FindBatchEntry(runningName) : -1;
}

void TForm1::Button2Click() {
  const QString name = Edit1->text();
  if (name.isEmpty()) return;
  // Shown but never saved, such a name would vanish at the next reload.
  if (!control::TIniFile::HoldsSectionName(name)) {
    Platform.ShowMessage("The name \"" + name + "\" can not be added to the batch list: " + kNameRule + ".");
    return;
  }
  AddEntries(*ListView1, {NewEntry(name)});
  SaveList();
}

void TForm1::Button4Click() {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;  // nothing goes, so nothing is written
  // BatchIDX is a position: it follows its entry past the removed ones above
  // it. Once its own entry is removed it names the first entry left of that
  // section, whose values the file keeps, or none.
  QTreeWidgetItem* running = ListView1->topLevelItem(BatchIDX);
  const QString runningName = running ? running->text(0) : QString();
  const bool goes = running && selected.contains(running);
  {
    // The selection changes with every deletion; its handler runs once, after them.
    const QSignalBlocker quiet(ListView1);
    ListView1->RemoveItems(selected);
  }
  if (!running)
    BatchIDX = -1;
  else
    BatchIDX = goes ? FindBatchEntry(runningName) : ListView1->indexOfTopLevelItem(running);
  ListView1SelectItem();
  SaveBatch(control::TBatchSave::FromScratch);
}

void TForm1::CheckBox11Click() {
  const Qt::CheckState state = CheckBox11->isChecked() ? Qt::Checked : Qt::Unchecked;
  ListView1->SetAllChecked(state);
  SaveList();
}

void TForm1::Button3Click() {
  if (BatchMode) {
    // "Stop Batch": a run under way goes on to its end, as a single run.
    Button3->setText("Start Batch");
    BatchMode = false;
    Button1->setEnabled(true);
    return;
  }
  // Pressing Button1 now would stop the run under way instead of starting the
  // first entry; the batch waits to be started until that run has ended.
  if (Working) {
    Platform.ShowMessage("A download is under way. Start the batch once it has ended.");
    return;
  }
  if (LoadAllGirlsImg) LoadAllGirlsImg->Stop();
  // A new batch tries again the entries the last one passed over.
  BatchCycle = control::TBatchCycle{};
  BatchMode = true;
  Button3->setText("Stop Batch");
  Button1->setEnabled(false);
  StartNext();
}

void TForm1::StartNext() {
  for (;;) {
    const qsizetype next = BatchCycle.Next(EntriesOf(*ListView1));
    if (next < 0) break;
    BatchIDX = static_cast<int>(next);
    QTreeWidgetItem* entry = ListView1->topLevelItem(BatchIDX);
    ListView1->SetImageIndex(entry, kBusyIcon);
    NameEdit->setEditText(entry->text(0));
    Button1Click();
    // A run that started goes on with the batch at its end.
    if (LastRefusal_ == control::TRunStart::TRefusal::None) return;
    // The Start path refused the name and has logged why.
    control::TRunReport refused;
    refused.Refusal = LastRefusal_;
    if (ApplyBatchStep(refused) != control::TBatchStep::Untick) break;
  }
  if (BatchMode) Button3Click();  // "Stop Batch"
}

void TForm1::ListView1Click() { SaveList(); }

void TForm1::ListView1SelectItem() {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  // The first selected in list order, whatever the order of selecting, in one scan.
  const QSet<const QTreeWidgetItem*> chosen(selected.begin(), selected.end());
  const QTreeWidgetItem* first = nullptr;
  for (int i = 0; !first && i < ListView1->topLevelItemCount(); ++i)
    if (chosen.contains(ListView1->topLevelItem(i))) first = ListView1->topLevelItem(i);
  if (!first) return;
  const QString name = first->text(0);
  // A run's name was fixed when it started, so the field is free to change.
  NameEdit->setEditText(name);
  Label3->setText(name);
  ShowPictureOrClear(control::EntryPicture(Dir, name));
}

}  // namespace ui
