// The end of a run: the exit status over all names, the summary a user reads
// and the JSON a script reads.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/Account.h"
#include "common/QtPrint.h"

namespace {

using namespace std::chrono_literals;
using cli::TNameAccount;

// Twenty already there plus sixteen fetched make all 36 found, with no failures, no site problem,
// no stop, and 42 seconds that the summary shows as 0:42.
TNameAccount AllOnDisk(const QString& name) { return {name, 36, 20, 16, {}, false, {}, false, 42'000ms}; }
TNameAccount SomeFailed(const QString& name) {
  // Twenty plus fourteen is 34 of 36: the two missing ones are the two failures, each with its id,
  // size and reason.
  return {name, 36, 20, 14, {{"1234", "1920x1200", "HTTP 404"}, {"99", "1024x768", "not a JPEG"}}, false, {}, false,
          42'000ms};
}
// Nothing found, the site flagged unreachable and its problem text kept, which the summary and the
// JSON show instead of counts.
TNameAccount Unreachable(const QString& name) {
  return {name, 0, 0, 0, {}, true, "http://127.0.0.1:9/: Connection refused", false, 1'000ms};
}

// The site being unreachable outranks everything else. A stop, an unsaved list, a name not
// started, a failure or a short count makes the run incomplete. No names, or a name with nothing
// listed, counts as all on disk.
TEST(Account, ExitStatusOverAllNames) {
  TNameAccount stopped = AllOnDisk("Ann");
  stopped.Stopped = true;  // even with every count in place
  TNameAccount shortOfFound = AllOnDisk("Ann");
  // 20 plus 10 is 30 of 36 with no failure recorded, and that gap alone makes the run incomplete.
  shortOfFound.Fetched = 10;
  // Zero found leaves nothing to miss, so this name is all on disk.
  const TNameAccount nothingListed{"Ann", 0, 0, 0, {}, false, {}, false, 1'000ms};
  const struct {
    const char* What;
    QList<TNameAccount> Accounts;
    int Status;
    // Left out, nothing is undone beyond the accounts themselves.
    cli::TUndone Undone = {};
  } cases[] = {
      {"no names", {}, cli::kExitAllOnDisk},
      {"a stop before the first name", {}, cli::kExitIncomplete, {.Stopped = true}},
      {"all on disk, Batch.ini unsaved", {AllOnDisk("Ann")}, cli::kExitIncomplete, {.Unsaved = true}},
      {"all on disk, a name not started", {AllOnDisk("Ann")}, cli::kExitIncomplete, {.NotStarted = {"Bee"}}},
      {"unreachable wins over a name not started", {Unreachable("Ann")}, cli::kExitSiteUnreachable,
       {.NotStarted = {"Bee"}}},
      {"unreachable wins over a stop", {Unreachable("Ann")}, cli::kExitSiteUnreachable, {.Stopped = true}},
      {"all on disk", {AllOnDisk("Ann"), AllOnDisk("Bee")}, cli::kExitAllOnDisk},
      {"a name without wallpapers", {nothingListed}, cli::kExitAllOnDisk},
      {"a failure", {AllOnDisk("Ann"), SomeFailed("Bee")}, cli::kExitIncomplete},
      {"stopped", {stopped}, cli::kExitIncomplete},
      {"short of what was found", {shortOfFound}, cli::kExitIncomplete},
      {"unreachable", {Unreachable("Ann")}, cli::kExitSiteUnreachable},
      {"unreachable wins after a failure", {SomeFailed("Ann"), Unreachable("Bee")}, cli::kExitSiteUnreachable},
      {"unreachable wins before a stop", {Unreachable("Ann"), stopped}, cli::kExitSiteUnreachable},
  };
  // The exit status and the JSON's "exitStatus" key must agree in every case.
  for (const auto& c : cases) {
    EXPECT_EQ(cli::ExitStatus(c.Accounts, c.Undone), c.Status) << c.What;
    const QJsonObject json = QJsonDocument::fromJson(cli::AccountJson(c.Accounts, c.Undone)).object();
    EXPECT_EQ(json["exitStatus"].toInt(), c.Status) << c.What;
  }
  // The usage status is pinned at 2.
  EXPECT_EQ(cli::kExitUsage, 2);
}

TEST(Account, SummaryListsEveryNameAndFailure) {
  EXPECT_EQ(cli::SummaryText({AllOnDisk("Ann")}), "Ann: all 36 on disk (20 already there, 16 fetched), 0:42\n");
  // An empty list gives no text at all, not even a total line.
  EXPECT_EQ(cli::SummaryText({}), "");
  // The escape character in a name is printed as "?". The total line adds 34+36+0 = 70 on disk of
  // 36+36+0 = 72 found, with 2 failed; one name alone, as above, gets no total line.
  EXPECT_EQ(cli::SummaryText({SomeFailed("Ann"), AllOnDisk("Bee\x1b[31m"), Unreachable("Cy")}),
            "Ann: 34 of 36 on disk (20 already there, 14 fetched), 2 failed, 0:42\n"
            "  not loaded: 1234 at 1920x1200: HTTP 404\n"
            "  not loaded: 99 at 1024x768: not a JPEG\n"
            "Bee?[31m: all 36 on disk (20 already there, 16 fetched), 0:42\n"
            "Cy: the site could not be reached: http://127.0.0.1:9/: Connection refused\n"
            "3 names: 70 of 72 on disk, 2 failed\n");
}

// A line break and an escape each become "?", the names are joined by ", ", and no names give an
// empty string.
TEST(Account, TheNamesNotStartedAreOnePrintableLine) {
  const struct {
    QStringList Names;
    QString Line;
  } cases[] = {
      {{}, ""},
      {{"Bee"}, "not started: Bee\n"},
      {{"Bee", "Cy\n\x1b[2J", "Dee"}, "not started: Bee, Cy??[2J, Dee\n"},
  };
  // The names joined by "|" mark which case failed.
  for (const auto& c : cases) EXPECT_EQ(cli::NotStartedLine(c.Names), c.Line) << c.Names.join('|').toStdString();
}

// The JSON keeps names and reasons unchanged, where the printed lines replace control characters.
TEST(Account, JsonKeepsItsKeysAndTheTextAsItIs) {
  TNameAccount stopped = SomeFailed("Bee\n\x1b[31m\u2215");
  stopped.Stopped = true;
  const QByteArray json = cli::AccountJson({AllOnDisk("Ann"), stopped});
  QJsonParseError error;
  const QJsonObject root = QJsonDocument::fromJson(json, &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
  // QJsonObject lists its keys sorted, so this fixes the set of keys, not their written order.
  EXPECT_EQ(root.keys(), QStringList({"exitStatus", "names", "notStarted", "stopped"}));
  EXPECT_EQ(root["exitStatus"].toInt(), cli::kExitIncomplete);
  EXPECT_EQ(root["stopped"].toBool(), true);
  // With no undone part given, "notStarted" is an empty array, while "stopped" is true from the
  // stopped name.
  EXPECT_EQ(root["notStarted"].toArray(), QJsonArray());
  const QJsonArray names = root["names"].toArray();
  ASSERT_EQ(names.size(), 2);

  const QJsonObject ann = names[0].toObject();
  EXPECT_EQ(ann.keys(), QStringList({"alreadyOnDisk", "elapsedMs", "failed", "failures", "fetched", "found", "name",
                                     "siteProblem", "siteUnreachable", "stopped"}));
  EXPECT_EQ(ann["name"].toString(), "Ann");
  EXPECT_EQ(ann["found"].toInt(), 36);
  EXPECT_EQ(ann["alreadyOnDisk"].toInt(), 20);
  EXPECT_EQ(ann["fetched"].toInt(), 16);
  EXPECT_EQ(ann["failed"].toInt(), 0);
  EXPECT_EQ(ann["failures"].toArray().size(), 0);
  EXPECT_EQ(ann["siteUnreachable"].toBool(), false);
  EXPECT_EQ(ann["siteProblem"].toString(), "");
  EXPECT_EQ(ann["stopped"].toBool(), false);
  // Read as a 64-bit integer.
  EXPECT_EQ(ann["elapsedMs"].toInteger(), 42'000);

  const QJsonObject bee = names[1].toObject();
  EXPECT_EQ(bee["name"].toString(), "Bee\n\x1b[31m\u2215");  // a script gets the name itself
  EXPECT_EQ(bee["stopped"].toBool(), true);
  // "failed" is the number of entries in "failures": 2 here.
  EXPECT_EQ(bee["failed"].toInt(), 2);
  const QJsonArray failures = bee["failures"].toArray();
  ASSERT_EQ(failures.size(), 2);
  EXPECT_EQ(failures[0].toObject(), QJsonObject({{"id", "1234"}, {"size", "1920x1200"}, {"reason", "HTTP 404"}}));
  EXPECT_EQ(failures[1].toObject()["reason"].toString(), "not a JPEG");

  // The names never begun, in their order and as they are.
  const QJsonObject undone =
      QJsonDocument::fromJson(cli::AccountJson({}, {.Stopped = true, .NotStarted = {"Dee\n", "Ann"}})).object();
  // Kept in the order given, not sorted, and with the line break unchanged.
  EXPECT_EQ(undone["notStarted"].toArray(), (QJsonArray{"Dee\n", "Ann"}));

  const QJsonObject cy = QJsonDocument::fromJson(cli::AccountJson({Unreachable("Cy")})).object();
  EXPECT_EQ(cy["exitStatus"].toInt(), cli::kExitSiteUnreachable);
  const QJsonObject cyName = cy["names"].toArray()[0].toObject();
  EXPECT_EQ(cyName["siteUnreachable"].toBool(), true);
  EXPECT_EQ(cyName["siteProblem"].toString(), "http://127.0.0.1:9/: Connection refused");
}

}  // namespace
