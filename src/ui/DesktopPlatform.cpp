#include "ui/DesktopPlatform.h"

#include <canberra.h>

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantMap>
#include <algorithm>

#include "ui/PlatformTargets.h"

namespace ui {

namespace {

const QString kFileManagerService = "org.freedesktop.FileManager1";
const QString kFileManagerPath = "/org/freedesktop/FileManager1";
const QString kFileManagerInterface = "org.freedesktop.FileManager1";
// The launcher entry signal that docks and task managers (Dash to Dock, Plasma,
// Plank, ...) listen to; any object path of the sender will do.
const QString kLauncherPath = "/com/canonical/unity/launcherentry/ostrana";
const QString kLauncherInterface = "com.canonical.Unity.LauncherEntry";

}  // namespace

TDesktopPlatform::TDesktopPlatform(const QDBusConnection& bus)
    : Bus_(bus), Notifications_(bus, [this](const QString& folder) { return Open(folder); }) {}

TDesktopPlatform::~TDesktopPlatform() {
  if (Sound_) ca_context_destroy(Sound_);
}

bool TDesktopPlatform::Open(const QString& target) {
  const QUrl url = UrlForTarget(target);
  // False when no opener (xdg-open or the desktop's own) could be started.
  return url.isValid() && QDesktopServices::openUrl(url);
}

void TDesktopPlatform::ShowSelected(const QString& path, std::function<void()> failed) {
  const QString folder = ContainingFolder(path);
  if (!Bus_.isConnected()) {
    if (!Open(folder) && failed) failed();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath,
                                                     kFileManagerInterface, "ShowItems");
  const QUrl item = QUrl::fromLocalFile(QDir::cleanPath(path));
  call << QStringList{item.toString(QUrl::FullyEncoded)} << QString();
  // Asynchronous: a file manager that is slow to start must not freeze the window.
  auto* watcher = new QDBusPendingCallWatcher(Bus_.asyncCall(call), &Replies_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &Replies_,
                   [this, folder, failed](QDBusPendingCallWatcher* finished) {
                     // No file manager service, or it refused: the folder at least.
                     if (finished->isError() && !Open(folder) && failed) failed();
                     finished->deleteLater();
                   });
}

void TDesktopPlatform::PlayDoneSound() {
  if (!Sound_) {
    if (ca_context_create(&Sound_) != CA_SUCCESS) {
      Sound_ = nullptr;
      return;
    }
    ca_context_change_props(Sound_, CA_PROP_APPLICATION_NAME, "Ostrana Downloader", nullptr);
  }
  // The desktop's own "complete" event sound. canberra plays it on a thread of its
  // own; with no sound device or no sound theme the call fails, and that is fine.
  ca_context_play(Sound_, 0, CA_PROP_EVENT_ID, "complete", CA_PROP_EVENT_DESCRIPTION,
                  "Download finished", nullptr);
}

namespace {

// The words of a paragraph: its parts between blanks, where a text within a
// pair of double quotes (a folder, a name) counts as one word, blanks and all.
QStringList Words(const QString& paragraph) {
  QStringList words(1);
  const qsizetype lastQuote = paragraph.lastIndexOf(u'"');
  bool quoted = false;
  for (qsizetype i = 0; i < paragraph.size(); ++i) {
    const QChar c = paragraph[i];
    // A quote opens a quoted text only when another one closes it.
    if (c == u'"' && (quoted || i < lastQuote)) quoted = !quoted;
    if (c == u' ' && !quoted)
      words << QString();
    else
      words.back() += c;
  }
  return words;
}

}  // namespace

QString WrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width, int widest) {
  const QStringList paragraphs = text.split(u'\n');
  for (const QString& paragraph : paragraphs)
    for (const QString& word : Words(paragraph)) width = std::max(width, metrics.horizontalAdvance(word));
  width = std::min(width, widest);

  QStringList lines;
  for (const QString& paragraph : paragraphs) {
    QString line;
    bool first = true;
    for (QString word : Words(paragraph)) {
      if (first) {
        first = false;
      } else if (metrics.horizontalAdvance(line + u' ' + word) <= width) {
        line += u' ' + word;
        continue;
      } else {
        lines << line;
      }
      // Only a word wider than the widest line is cut, where the line is full.
      while (word.size() > 1 && metrics.horizontalAdvance(word) > width) {
        qsizetype fits = 1;
        while (fits + 1 < word.size() && metrics.horizontalAdvance(word.left(fits + 1)) <= width) ++fits;
        lines << word.left(fits);
        word.remove(0, fits);
      }
      line = word;
    }
    lines << line;
  }
  return lines.join(u'\n');
}

std::unique_ptr<QDialog> MakeMessageBox(const QString& text, QWidget* parent) {
  auto box = std::make_unique<QDialog>(parent);
  box->setWindowTitle(QGuiApplication::applicationDisplayName());
  auto* label = new QLabel(box.get());
  label->setObjectName("MessageText");
  label->setTextFormat(Qt::PlainText);
  // Qt's own word wrap also breaks after "/" and "-", cutting a folder or an
  // address in two; the text comes wrapped at its blanks instead.
  label->setWordWrap(false);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);  // a path can be copied
  label->setAccessibleName(text);  // read as one text, not line by line
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box.get());
  QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);

  // The same room on every side of the text, in step with the font.
  const QFontMetrics metrics = label->fontMetrics();
  const int margin = std::max(box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin), metrics.height());
  auto* column = new QVBoxLayout(box.get());
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(metrics.height());
  column->setSizeConstraint(QLayout::SetFixedSize);  // as large as its text, not resizable
  column->addWidget(label);
  column->addWidget(buttons);

  // Lines of a comfortable reading length, widened for the longest word (a
  // folder, an address) but never past the screen, less the window frame's share.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 800;
  label->setText(WrapAtBlanks(text, metrics, 75 * metrics.averageCharWidth(),
                              screenWidth - 2 * margin - 2 * metrics.height()));
  return box;
}

void TDesktopPlatform::ShowMessage(const QString& text) { MakeMessageBox(text, QApplication::activeWindow())->exec(); }

void TDesktopPlatform::NotifyRunDone(const TRunNotice& notice) { Notifications_.Notify(notice); }

void TDesktopPlatform::ShowLauncherProgress(std::optional<double> fraction) {
  // The launcher finds the program's icon by its desktop entry.
  const QString entry = QGuiApplication::desktopFileName();
  if (!Bus_.isConnected() || entry.isEmpty()) return;
  QVariantMap properties{{"progress-visible", fraction.has_value()}};
  if (fraction) properties["progress"] = std::clamp(*fraction, 0.0, 1.0);
  QDBusMessage update = QDBusMessage::createSignal(kLauncherPath, kLauncherInterface, "Update");
  update << "application://" + entry + ".desktop" << properties;
  Bus_.send(update);
}

}  // namespace ui
