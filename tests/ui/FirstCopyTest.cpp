// A second copy started in a folder reaches the copy that works there, which
// comes to the front; in a folder where no copy works nobody answers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include "ui/FirstCopy.h"

namespace {

TEST(FirstCopy, ASecondCopyBringsTheFirstToTheFront) {
  QTemporaryDir working, other;
  int shown = 0;
  const ui::TFirstCopy first(working.path(), [&] { ++shown; });
  // The second copy waits for the answer while this thread's loop gives it.
  std::future<bool> asked = std::async(std::launch::async, [&] { return ui::TFirstCopy::AskToShow(working.path(), 5000); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 5000));
  EXPECT_TRUE(asked.get());
  EXPECT_FALSE(ui::TFirstCopy::AskToShow(other.path(), 200));
  EXPECT_EQ(shown, 1);
}

}  // namespace
