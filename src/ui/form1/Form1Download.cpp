// The download phase on the main window: the rows of the workers, the bar and
// the clock once the run's workers start, and each worker's end.

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidgetItem>

#include "ui/LogDocument.h"
#include "ui/TForm1.h"
#include "ui/TLabel.h"
#include "ui/TListView.h"

namespace ui {

void TForm1::LoadWallpapers(const std::shared_ptr<download::TDownloadRun>& run, int workers,
                            std::unique_ptr<QTextDocument> preparedLog) {
  const QStringList& links = run->ImageLinks;
  // The links, then what the search could not fetch, which stays said.
  if (!preparedLog) preparedLog = MakeLogDocument(links + run->SearchLog, Log->document()->defaultFont());
  PendingWorkerLog_.clear();  // an earlier run's: the page they were for goes
  ShowLogDocument(*Log, std::move(preparedLog));
  Status->setText("Loading Wallpapers...");
  SetProgressMax(static_cast<int>(links.size()));
  Seconds = 0;
  Minutes = 0;
  Timer1->start();
  ListView3->clear();
  for (int n = 1; n <= workers; ++n) ListView3->AddItem("Thread # " + QString::number(n))->setText(1, "Waiting...");
}

void TForm1::AnnounceDone(const std::shared_ptr<download::TDownloadRun>& run, int n, bool ran) {
  if (ran || !IsCurrent(*run)) return;
  // A worker that never ran shows it has finished all the same.
  if (QTreeWidgetItem* row = ListView3->topLevelItem(n - 1)) row->setText(1, "Finished!");
}

}  // namespace ui
