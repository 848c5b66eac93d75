/*
 * Turns the accounts of a run's names into what ostrana-get prints and returns at its end.
 * ExitStatus folds the accounts and what was left undone into one status. SummaryText gives each
 * name's end line and failure lines, adding TotalLine when there are several names, and
 * NotStartedLine lists names never begun. AccountJson carries the same counts and the status as
 * indented JSON. Text output goes through PrintableText, while the JSON keeps strings as they are.
 */
#include "cli/Account.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/ProgressLine.h"
#include "cli/TerminalText.h"

namespace cli {

QString FailureText(const TFailure& failure) { return PrintableText(control::FailureLine(failure)); }

int ExitStatus(const QList<TNameAccount>& accounts, TUndone undone) {
  // Anything left undone starts the status at incomplete, so no names but an unsaved Batch.ini
  // still gives 1.
  int status = undone.Stopped || undone.Unsaved || !undone.NotStarted.isEmpty() ? kExitIncomplete : kExitAllOnDisk;
  for (const TNameAccount& account : accounts) {
    // An unreachable site ends the loop at once: accounts of one complete name and one unreachable
    // name give 3, whatever came before.
    if (account.SiteUnreachable) return kExitSiteUnreachable;
    if (!account.Complete()) status = kExitIncomplete;
  }
  return status;
}

QString SummaryText(const QList<TNameAccount>& accounts) {
  QString text;
  for (const TNameAccount& account : accounts) {
    text += PlainEndLine(account) + u'\n';
    for (const TFailure& failure : account.Failures)
      text += QStringLiteral("  ") + FailureText(failure) + u'\n';
  }
  if (accounts.size() > 1) text += TotalLine(accounts);
  return text;
}

QString TotalLine(const QList<TNameAccount>& accounts) {
  int found = 0, onDisk = 0, failed = 0;
  for (const TNameAccount& account : accounts) {
    found += account.Found;
    // On disk counts both the wallpapers kept from earlier and those fetched now.
    onDisk += account.AlreadyOnDisk + account.Fetched;
    failed += account.Failed();
  }
  return QStringLiteral("%1 names: %2 of %3 on disk, %4 failed\n")
      .arg(accounts.size())
      .arg(onDisk)
      .arg(found)
      .arg(failed);
}

QString NotStartedLine(const QStringList& names) {
  if (names.isEmpty()) return {};
  QStringList printable;
  for (const QString& name : names) printable << PrintableText(name);
  return "not started: " + printable.join(QStringLiteral(", ")) + u'\n';
}

QByteArray AccountJson(const QList<TNameAccount>& accounts, TUndone undone) {
  QJsonArray names;
  // True when the command was stopped between names or when any single name's run was stopped.
  bool stopped = undone.Stopped;
  for (const TNameAccount& account : accounts) {
    QJsonArray failures;
    for (const TFailure& failure : account.Failures)
      failures.append(QJsonObject{{"id", failure.Id}, {"size", failure.Size}, {"reason", failure.Reason}});
    names.append(QJsonObject{
        {"name", account.Name},
        {"found", account.Found},
        {"alreadyOnDisk", account.AlreadyOnDisk},
        {"fetched", account.Fetched},
        {"failed", account.Failed()},
        {"failures", failures},
        {"siteUnreachable", account.SiteUnreachable},
        {"siteProblem", account.SiteUnreachable ? account.SiteProblem : QString()},
        {"stopped", account.Stopped},
        {"elapsedMs", qint64(account.Elapsed.count())},
    });
    stopped = stopped || account.Stopped;
  }
  const QJsonObject root{{"exitStatus", ExitStatus(accounts, undone)},
                         {"stopped", stopped},
                         {"notStarted", QJsonArray::fromStringList(undone.NotStarted)},
                         {"names", names}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace cli
