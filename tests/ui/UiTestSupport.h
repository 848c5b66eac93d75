#pragma once
// A main window on a temporary working directory with a recording platform layer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>

#include "ui/Environment.h"
#include "ui/RecordingPlatform.h"
#include "ui/TAbout.h"
#include "ui/TForm1.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui::testing {

// The application's font `scale` times its size while this lives: a desktop
// set to large text.
class TScaledAppFont {
 public:
  explicit TScaledAppFont(double scale) : Saved_(QApplication::font()) {
    QFont font = Saved_;
    if (Saved_.pointSizeF() > 0)
      font.setPointSizeF(Saved_.pointSizeF() * scale);
    else
      font.setPixelSize(qRound(Saved_.pixelSize() * scale));
    QApplication::setFont(font);
  }
  ~TScaledAppFont() { QApplication::setFont(Saved_); }
  TScaledAppFont(const TScaledAppFont&) = delete;
  TScaledAppFont& operator=(const TScaledAppFont&) = delete;

 private:
  const QFont Saved_;
};

// The desktop's text sizes the windows are checked at: as it comes, and large.
inline constexpr double kFontScales[] = {1.0, 1.5};

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WorkDir.isValid());
    Environment = CompiledEnvironment(WorkDir.path(), Platform);
    Form = std::make_unique<TForm1>(Environment);
    About = std::make_unique<TAbout>(Environment);
    Form->About = About.get();
  }

  // Shows the window and waits (bounded) until it is the active one, so that
  // focus and key presses behave as on a desktop.
  void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
  }

  QTemporaryDir WorkDir;
  TRecordingPlatform Platform;
  TEnvironment Environment;
  std::unique_ptr<TForm1> Form;
  std::unique_ptr<TAbout> About;  // destroyed first, as in the program
};

}  // namespace ui::testing
