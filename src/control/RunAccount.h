#pragma once
// The account of one name's run, as both faces tell it at its end: the
// wallpapers found, already on disk, fetched and failed (each failure with
// its reason), whether the site answered and whether the run was stopped.
// ostrana-get prints it, and the window writes it into its log.
//
// A wallpaper here is one picture in one of the selected sizes, as the run
// lists, fetches and files it.

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>

#include "download/WorkerHost.h"

namespace control {

// One wallpaper that could not be loaded.
struct TFailure {
  QString Id;
  QString Size;    // "1920x1200"
  QString Reason;  // the last try's outcome, as the log says it

  bool operator==(const TFailure&) const = default;
};

struct TNameAccount {
  QString Name;
  int Found = 0;
  int AlreadyOnDisk = 0;
  int Fetched = 0;
  QList<TFailure> Failures;
  bool SiteUnreachable = false;  // the first listing page never arrived
  QString SiteProblem;           // why, when SiteUnreachable
  bool Stopped = false;          // stopped before its end
  std::chrono::milliseconds Elapsed{0};

  int Failed() const { return int(Failures.size()); }
  // Every wallpaper found is on disk, and the run went to its end.
  bool Complete() const;
  // Counts a link's end; a stopped link is no failure of the site's, and a
  // skipped one (its size not selected) no wallpaper of the run's.
  void Count(const download::TLinkEnd& end);
};

// "m:ss" under an hour, "h:mm:ss" from one on; a negative time reads 0:00.
QString ClockText(std::chrono::seconds time);

// A name's end, as one line (no line break):
//   Demo Model: all 36 on disk (20 already there, 16 fetched), 0:42
//   Demo Model: 34 of 36 on disk (20 already there, 14 fetched), 2 failed, 0:42
//   Demo Model: stopped, 10 on disk (4 already there, 6 fetched), 0:12
//   Demo Model: no wallpapers found, 0:03
//   Demo Model: the site could not be reached: <why>
QString EndLine(const TNameAccount& account);

// "not loaded: 1234 at 1920x1200: <reason>"
QString FailureLine(const TFailure& failure);

// The end line, then one indented line per failure.
QStringList AccountLines(const TNameAccount& account);

}  // namespace control
