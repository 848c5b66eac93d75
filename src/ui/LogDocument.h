#pragma once
// The log's text made away from the UI thread. A run's list of thousands of
// links takes the window's thread 10 to 20 ms to lay into the log, while a
// document made beforehand on the search's thread is swapped in in 2 or 3.

#include <QFont>
#include <QStringList>
#include <memory>

class QPlainTextEdit;
class QTextDocument;

namespace ui {

// On any thread while the application runs: a plain-text document of `lines`
// in `font`, without undo, ready to be shown on the UI thread.
std::unique_ptr<QTextDocument> MakeLogDocument(const QStringList& lines, const QFont& font);

// UI thread: `log` shows `document` from now on, its view at the end; the
// document it showed before goes.
void ShowLogDocument(QPlainTextEdit& log, std::unique_ptr<QTextDocument> document);

}  // namespace ui
