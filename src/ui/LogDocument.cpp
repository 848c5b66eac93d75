#include "ui/LogDocument.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QThread>

namespace ui {

std::unique_ptr<QTextDocument> MakeLogDocument(const QStringList& lines, const QFont& font) {
  auto document = std::make_unique<QTextDocument>();
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  // A log nobody edits keeps no undo steps: they would cost memory per line.
  document->setUndoRedoEnabled(false);
  document->setDefaultFont(font);
  document->setPlainText(lines.join(u'\n'));
  // Only the thread that made it can hand it on.
  document->moveToThread(QCoreApplication::instance()->thread());
  return document;
}

void ShowLogDocument(QPlainTextEdit& log, std::unique_ptr<QTextDocument> document) {
  // Owned as the log's own document is, by its text control.
  QTextDocument* earlier = log.document();
  document->setParent(earlier->parent());
  // A long log takes 10 ms to go at 20,000 lines: it goes in a turn of its
  // own, or with the log if no turn comes.
  earlier->setParent(&log);
  log.setDocument(document.release());
  earlier->deleteLater();
  log.moveCursor(QTextCursor::End);  // so the lines that follow keep the view at the end
}

}  // namespace ui
