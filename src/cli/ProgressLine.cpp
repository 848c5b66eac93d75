#include "cli/ProgressLine.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "cli/TerminalText.h"

namespace cli {

namespace {

using std::chrono::duration;
using std::chrono::seconds;

// Cutting the name below this many columns leaves too little to tell names apart.
constexpr int kShortestName = 8;
const QString kGap = QStringLiteral("  ");

double SecondsOf(std::chrono::milliseconds time) { return duration<double>(time).count(); }

QString RateText(const TProgress& progress) {
  const std::optional<double> rate = RateOf(progress);
  return (rate ? QString::number(*rate, 'f', 1) : QStringLiteral("--")) + QStringLiteral("/s");
}

QString TimeLeftText(const TProgress& progress) {
  const std::optional<seconds> left = TimeLeft(progress);
  return QStringLiteral("left ") + (left ? DurationText(*left) : QStringLiteral("--"));
}

}  // namespace

std::optional<double> RateOf(const TProgress& progress) {
  const double elapsed = SecondsOf(progress.Elapsed);
  if (elapsed <= 0) return std::nullopt;
  return (double(progress.Done) + double(progress.Failed)) / elapsed;
}

std::optional<seconds> TimeLeft(const TProgress& progress) {
  const double dealtWith = double(progress.Done) + double(progress.Failed);
  const double toGo = double(progress.Found) - dealtWith;
  if (toGo <= 0) return seconds(0);
  const double elapsed = SecondsOf(progress.Elapsed);
  if (dealtWith <= 0 || elapsed <= 0) return std::nullopt;
  const double left = std::ceil(toGo * elapsed / dealtWith);
  // Checked as a double: a huge estimate would not fit the count of seconds.
  if (left > double(seconds(kLongestTimeLeft).count())) return std::nullopt;
  return seconds(static_cast<seconds::rep>(left));
}

QString DurationText(seconds time) { return control::ClockText(time); }

QString ProgressLine(const TProgress& progress, int width) {
  const int columns = width - 1;
  const QString name = PrintableText(progress.Name);
  const QString counts = QString::number(progress.Done) + u'/' + QString::number(progress.Found);
  struct TField {
    QString Text;
    int Rank;  // the field is left out once this many are
  };
  std::vector<TField> fields{
      {QString::number(progress.Failed) + QStringLiteral(" failed"), 3},
      {RateText(progress), 0},
      {DurationText(std::chrono::duration_cast<seconds>(progress.Elapsed)), 1},
      {TimeLeftText(progress), 2},
  };
  // While the site makes the run wait, that is what the user needs to know,
  // and the rate and the time left say nothing.
  if (!progress.Waiting.isEmpty()) fields = {{fields[0].Text, 2}, {PrintableText(progress.Waiting), 3}, fields[2]};
  const int kFieldCount = int(fields.size());
  QString line;
  for (int leftOut = 0;; ++leftOut) {
    QStringList kept{counts};
    for (const TField& field : fields)
      if (field.Rank >= leftOut) kept.append(field.Text);
    const QString tail = kept.join(kGap);
    const int room = columns - DisplayWidth(tail) - int(kGap.size());
    if (room >= std::min(DisplayWidth(name), kShortestName) || leftOut == kFieldCount) {
      line = FitText(name, room) + kGap + tail;
      break;
    }
  }
  return u'\r' + FitText(line, columns) + QStringLiteral("\x1b[K");
}

QString PlainEndLine(const TNameAccount& account) { return PrintableText(control::EndLine(account)); }

QString PlainFailureLine(const QString& name, const TFailure& failure) {
  return PrintableText(name) + QStringLiteral(": ") + FailureText(failure);
}

}  // namespace cli
