/*
 * Keeps the tally of one name's run, which Count builds from each link's end, and turns it into
 * text. EndLine picks its form by checking, in order, an unreachable site, a stop, nothing found
 * and completeness. AccountLines adds an indented FailureLine for each failure. ClockText formats
 * the elapsed times these lines show.
 */
#include "control/RunAccount.h"

namespace control {

namespace {

// "(20 already there, 14 fetched)"
QString Origins(const TNameAccount& account) {
  return QStringLiteral("(%1 already there, %2 fetched)").arg(account.AlreadyOnDisk).arg(account.Fetched);
}

// The reason a link gives when the run's stop ended its tries.
const QString kStopped = QStringLiteral("stopped");

}  // namespace

bool TNameAccount::Complete() const {
  // With 36 found, 20 already there and 16 fetched, 36 >= 36 and no failures, so the run is
  // complete. Found counts failed links too, so one failure fails both the empty-list check and
  // the sum.
  return !SiteUnreachable && !Stopped && Failures.isEmpty() && AlreadyOnDisk + Fetched >= Found;
}

void TNameAccount::Count(const download::TLinkEnd& end) {
  switch (end.Outcome) {
    case download::TLinkOutcome::Skipped: return;
    case download::TLinkOutcome::OnDisk: ++AlreadyOnDisk; break;
    case download::TLinkOutcome::Fetched: ++Fetched; break;
    case download::TLinkOutcome::Failed:
      // What the stop cut short was neither found wanting nor dealt with.
      if (end.Reason == kStopped) return;
      Failures << TFailure{end.Id, end.Size, end.Reason};
      break;
  }
  // Found is raised only here, after the switch, so skipped and stopped links never count toward
  // it.
  ++Found;
}

QString ClockText(std::chrono::seconds time) {
  const long long total = time.count() < 0 ? 0 : time.count();
  // For 3725 s this gives h = 1, m = 2, s = 5, so "1:02:05". For 65 s it gives "1:05", with the
  // minutes unpadded.
  const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
  if (h == 0) return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QChar(u'0'));
  return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

QString EndLine(const TNameAccount& account) {
  const QString name = account.Name + QStringLiteral(": ");
  const QString elapsed = ClockText(std::chrono::duration_cast<std::chrono::seconds>(account.Elapsed));
  if (account.SiteUnreachable) return name + QStringLiteral("the site could not be reached: ") + account.SiteProblem;
  // This is computed before the stop branch because both the stopped line and the partial line
  // carry it.
  const QString failed = account.Failed() ? QStringLiteral(", %1 failed").arg(account.Failed()) : QString();
  const int onDisk = account.AlreadyOnDisk + account.Fetched;
  if (account.Stopped) {
    // Only what the run got to: the rest was never looked at.
    if (account.Found == 0) return name + QStringLiteral("stopped before any wallpaper was found, ") + elapsed;
    return name + QStringLiteral("stopped, %1 on disk ").arg(onDisk) + Origins(account) + failed +
           QStringLiteral(", ") + elapsed;
  }
  if (account.Found == 0) return name + QStringLiteral("no wallpapers found, ") + elapsed;
  if (account.Complete())
    return name + QStringLiteral("all %1 on disk ").arg(account.Found) + Origins(account) + QStringLiteral(", ") +
           elapsed;
  return name + QStringLiteral("%1 of %2 on disk ").arg(onDisk).arg(account.Found) + Origins(account) + failed +
         QStringLiteral(", ") + elapsed;
}

QString FailureLine(const TFailure& failure) {
  return QStringLiteral("not loaded: ") + failure.Id + QStringLiteral(" at ") + failure.Size + QStringLiteral(": ") +
         failure.Reason;
}

QStringList AccountLines(const TNameAccount& account) {
  QStringList lines{EndLine(account)};
  for (const TFailure& failure : account.Failures) lines << QStringLiteral("  ") + FailureLine(failure);
  return lines;
}

}  // namespace control
