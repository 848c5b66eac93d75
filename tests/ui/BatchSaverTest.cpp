#include "ui/BatchSaver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>

#include "control/BatchEntryPrint.h"
#include "control/BatchList.h"

namespace {

constexpr std::chrono::seconds kBound{10};

QList<control::TBatchEntry> Names(int count) {
  QList<control::TBatchEntry> entries;
  for (int i = 0; i < count; ++i) entries << Entry("Name " + QString::number(i), "0", "No", i % 2 == 0);
  return entries;
}

class BatchSaverTest : public ::testing::Test {
 protected:
  QString Path() const { return Dir.filePath("Batch.ini"); }
  QTemporaryDir Dir;
};

// Saves handed over in a burst leave the file as saving each in turn would,
// a save from scratch included, and closing writes what is still waiting.
TEST_F(BatchSaverTest, ABurstOfSavesEndsWithTheNewestListAndClosingWritesIt) {
  QFile file(Path());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Edited By Hand]\nFound=3\nDone=Yes\nChecked=No\n");
  file.close();
  {
    ui::TBatchSaver saver(Path(), [] {});
    saver.Save(Names(3), control::TBatchSave::FromScratch);  // the hand-edited entry goes
    for (int n = 4; n <= 60; ++n) saver.Save(Names(n), control::TBatchSave::Update);
    EXPECT_TRUE(saver.Close(kBound).isEmpty());
  }
  EXPECT_EQ(control::LoadBatchFile(Path()), Names(60));
}

// A save that fails is told at once and said once, in the log's words, and
// the saver goes on: the next save writes once the folder is there.
TEST_F(BatchSaverTest, AFailedSaveIsToldAndTheNextSaveStillWrites) {
  const QString blocked = Dir.filePath("not a folder");
  QFile plain(blocked);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  std::mutex mutex;
  std::condition_variable told;
  int failures = 0;
  ui::TBatchSaver saver(blocked + "/Batch.ini", [&] {
    const std::lock_guard lock(mutex);
    ++failures;
    told.notify_all();
  });
  saver.Save(Names(2), control::TBatchSave::Update);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(told.wait_for(lock, kBound, [&] { return failures == 1; }));
  }
  const QStringList said = saver.TakeFailures();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].startsWith("ERR: Can not save - " + blocked)) << said[0].toStdString();
  EXPECT_TRUE(saver.TakeFailures().isEmpty());

  // Once there is a folder, the next save writes the newest list.
  ASSERT_TRUE(QFile::remove(blocked));
  ASSERT_TRUE(QDir(Dir.path()).mkdir("not a folder"));
  EXPECT_TRUE(bool(saver.SaveNow(Names(3), control::TBatchSave::Update)));
  EXPECT_EQ(control::LoadBatchFile(blocked + "/Batch.ini"), Names(3));
}

}  // namespace
