// Start-up and shut-down of the main window: Settings.ini, the size boxes and
// the size set they drive, the thread count, the name list and its preview.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <functional>
#include <vector>

#include "ui/form1/Form1TestSupport.h"
#include "control/IniFile.h"
#include "control/LastSession.h"
#include "fixture/Jpeg.h"
#include "ui/TComboBox.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TSpinEdit.h"

using namespace form1test;

namespace {

// The ten boxes in the order of the settings: "All Available", then the nine
// sizes from "1024x768" to "1920x1200".
using Boxes = std::array<bool, 10>;

Boxes BoxesOf(const ui::TForm1& form) {
  // The brace list sets only slot 0, from CheckBox1; slot i+1 then takes the box of the i-th size
  // in download::FolderOrder(). The array's order is therefore FolderOrder's order, and every
  // Boxes constant below relies on it.
  Boxes boxes{form.CheckBox1->isChecked()};
  for (int i = 0; i < download::kResolutionCount; ++i) boxes[i + 1] = form.SizeBox(download::FolderOrder()[i])->isChecked();
  return boxes;
}

// The size set the checked size boxes stand for.
download::TResParams SizesOf(const Boxes& boxes) {
  // Slot 0 is skipped because All Available adds no size of its own, so only checked size boxes
  // enter the set. For Only1024 the set holds tr1024x768 alone, which is what the first-start test
  // builds by hand.
  download::TResParams sizes;
  for (int i = 0; i < download::kResolutionCount; ++i)
    if (boxes[i + 1]) sizes.Include(download::FolderOrder()[i]);
  return sizes;
}

// These are the boxes of a first start with no Settings.ini: All Available off and only 1024x768
// on.
const Boxes Only1024 = {false, true, false, false, false, false, false, false, false, false};
const Boxes AllTen = {true, true, true, true, true, true, true, true, true, true};
// Value-initialised, so all ten slots are false.
const Boxes NoneAtAll = {};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write counts as failure, so a truncated fixture file cannot pass unnoticed.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A missing or unreadable file gives an empty array, so a comparison fails instead of the test
  // stopping.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a file, trimmed, blank ones left out.
QStringList Lines(const QByteArray& text) {
  QStringList lines;
  // Splitting on '\n' and then trimming also drops a trailing '\r', so CRLF and LF files give the
  // same list.
  for (const QString& line : QString::fromUtf8(text).split(u'\n'))
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  return lines;
}

class Form1Settings : public Form1Fixture {
 protected:
  // Settings.ini sits directly in the temporary working directory the fixture hands to the window.
  QString SettingsFile() const { return WorkDir.filePath("Settings.ini"); }
  // Starts the program on `text` as Settings.ini, or on none for a null text;
  // a window still open is closed first, so its save comes before.
  ui::TForm1& OpenWith(const QByteArray& text) {
    // The reset must come before the removal: destroying the window writes Settings.ini, and doing
    // it later would bring the file straight back.
    Form.reset();
    QFile::remove(SettingsFile());
    // A null array means no file at all, but a non-null empty one such as "" still writes an empty
    // Settings.ini.
    if (!text.isNull()) {
      EXPECT_TRUE(WriteFile(SettingsFile(), text));
    }
    // Open is only reached after the reset, so the new window reads the file after the old one has
    // saved.
    return Open();
  }
  // Shut-down, then start-up again, as closing and restarting the program does.
  ui::TForm1& Reopen() {
    // The reset is needed because assigning make_unique constructs the new window before the old
    // one is destroyed. Without it, the new window would read Settings.ini before the old one had
    // written it.
    Form.reset();
    return Open();
  }
  QString SavedKey(const char* key) const {
    control::TIniFile ini;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_EQ(ini.Load(SettingsFile()), control::TIniFile::TLoadStatus::Loaded);
    // The "<absent>" default tells a missing key apart from a key saved with an empty value.
    return ini.ReadString("Last Session", key, "<absent>");
  }
  QString NameFolder(const QString& name) const { return WorkDir.filePath("Wallpapers/" + name); }
  QString PreviewOf(const QString& name) const { return NameFolder(name) + "/Preview.jpg"; }
  // Wallpapers/<name>/, with `preview` as its Preview.jpg unless that is null.
  void MakeNameFolder(const QString& name, const QByteArray& preview = {}) {
    // An ASSERT here leaves only this helper. The calling test goes on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(QDir().mkpath(NameFolder(name)));
    if (!preview.isNull()) {
      ASSERT_TRUE(WriteFile(PreviewOf(name), preview));
    }
  }
  // Three names: one with a picture, one without, one whose Preview.jpg is no JPEG.
  void MakeThreeNames() {
    MakeNameFolder("With Preview", fixture::MakeJpeg(640, 480));
    MakeNameFolder("No Preview");
    // The text literal becomes a non-null QByteArray, so a Preview.jpg file is written that holds
    // no JPEG data.
    MakeNameFolder("Broken", "this is no picture");
  }
  void ShowActive(ui::TForm1& form) {
    // Key clicks only reach a widget in an active window, so the tests that type wait here up to
    // 5000 ms for activation.
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  }
  // A pick from NameEdit's drop-down list, as the user makes it.
  static void Pick(ui::TForm1& form, const QString& name) {
    // Only an exact match counts. A missing name fails with that name printed rather than
    // selecting index -1.
    const int index = form.NameEdit->findText(name, Qt::MatchExactly);
    ASSERT_GE(index, 0) << name.toStdString();
    form.NameEdit->setCurrentIndex(index);
    // Setting the index alone does not report a pick. The emitted Select is the pick these tests
    // check, matching the typing test where edits leave the preview unchanged.
    emit form.NameEdit->Select(index);  // as a pick from the drop-down list reports it
    // The preview decode finishes off the UI thread, so the checks after a pick must wait for it
    // to be shown.
    ASSERT_TRUE(form1test::PreviewSettled(form));
  }
};

void ExpectBoxes(const ui::TForm1& form, const Boxes& expected) {
  // Both halves are checked because the boxes and ResParams could drift apart. Slot 0 is compared
  // as a box only.
  EXPECT_EQ(BoxesOf(form), expected);
  EXPECT_EQ(form.ResParams, SizesOf(expected)) << "the size set follows the boxes";
}

// Every size key is "Yes" together with AllResolutions, so each case can switch off a single key
// by replacing it.
const QByteArray kAllYes =
    "[Last Session]\nAllResolutions=Yes\n1024x768=Yes\n1152x864=Yes\n1280x800=Yes\n1280x960=Yes\n"
    "1280x1024=Yes\n1440x900=Yes\n1600x1200=Yes\n1680x1050=Yes\n1920x1200=Yes\n";

// ---------------------------------------------------------------- first start

TEST_F(Form1Settings, AFirstStartShowsTheDefaultsAndItsShutDownCreatesTheFile) {
  // WorkDir is a fresh temporary directory, so this start finds no Settings.ini and takes every
  // default.
  ui::TForm1& form = Open();
  EXPECT_EQ(form.NameEdit->currentText(), "");
  EXPECT_EQ(form.SpinEdit1->text(), "10");
  EXPECT_EQ(form.SpinEdit1->value(), 10);
  ExpectBoxes(form, Only1024);
  download::TResParams only1024;
  only1024.Include(download::tr1024x768);
  EXPECT_EQ(form.ResParams, only1024);
  EXPECT_FALSE(form.Image1->HasPicture());
  EXPECT_EQ(form.Label3->text(), "");
  // With no picture shown, CurrentPath is the working directory itself.
  EXPECT_EQ(form.CurrentPath, WorkDir.path());
  EXPECT_FALSE(form.ShowLog);
  EXPECT_EQ(form.width(), 444);
  EXPECT_TRUE(form.PageControl1->isHidden());
  EXPECT_FALSE(QFile::exists(SettingsFile())) << "nothing is written while the program runs";

  // Destroying the window is the program's shut-down, and that is when Settings.ini first appears.
  Form.reset();
  // Blank lines and line endings are ignored by Lines, but the order of the keys is checked.
  EXPECT_EQ(Lines(ReadFile(SettingsFile())),
            (QStringList{"[Last Session]", "Name=", "Threads=10", "AllResolutions=No", "1024x768=Yes",
                         "1152x864=No", "1280x800=No", "1280x960=No", "1280x1024=No", "1440x900=No",
                         "1600x1200=No", "1680x1050=No", "1920x1200=No"}));
}

// ---------------------------------------------------------------- the size boxes

TEST_F(Form1Settings, EachBoxEndsAsItsOwnKeySaysAfterAllAvailableHasCascaded) {
  // Each size's own key, or its default when absent, decides its box after the All Available
  // cascade. Take "only an exact Yes checks": "[last session]" is still read, but "yes" and "YES"
  // leave their boxes off, including the default-on 1024x768; only 1920x1200=Yes ends checked.
  struct Case {
    const char* what;
    QByteArray settings;
    Boxes expected;
  } cases[] = {
      {"every key Yes", kAllYes, AllTen},
      {"All Available with 1440x900 No", QByteArray(kAllYes).replace("1440x900=Yes", "1440x900=No"),
       {true, true, true, true, true, true, false, true, true, true}},
      {"All Available and no size key: the sizes take their defaults", "[Last Session]\nAllResolutions=Yes\n",
       {true, true, false, false, false, false, false, false, false, false}},
      {"only an exact Yes checks", "[last session]\nAllResolutions=yes\n1024x768=yes\n1152x864=YES\n1920x1200=Yes\n",
       {false, false, false, false, false, false, false, false, false, true}},
      {"sizes without All Available", "[Last Session]\n1024x768=No\n1280x960=Yes\n1680x1050=Yes\n",
       {false, false, false, false, true, false, false, false, true, false}},
      {"keys of another section are not ours", "[Other]\nAllResolutions=Yes\n1024x768=No\n", Only1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // OpenWith closes the previous case's window first, so every case starts from its own file
    // alone.
    ExpectBoxes(OpenWith(c.settings), c.expected);
  }
}

TEST_F(Form1Settings, TheUsersClicksCascadeFromAllAvailableAndTheSizeSetFollowsEveryBox) {
  using Box = QCheckBox* ui::TForm1::*;
  struct Case {
    const char* what;
    QByteArray settings;  // null: no file
    std::vector<Box> clicks;
    Boxes expected;
  } cases[] = {
      {"unchecking a size leaves All Available checked", kAllYes, {&ui::TForm1::CheckBox7},
       {true, true, true, true, true, true, false, true, true, true}},
      {"then unchecking All Available unchecks every box", kAllYes,
       {&ui::TForm1::CheckBox7, &ui::TForm1::CheckBox1}, NoneAtAll},
      {"checking All Available while only 1024x768 is checked", QByteArray(), {&ui::TForm1::CheckBox1}, AllTen},
      {"checking All Available again after a size was unchecked", kAllYes,
       {&ui::TForm1::CheckBox7, &ui::TForm1::CheckBox1, &ui::TForm1::CheckBox1}, AllTen},
      {"single sizes on their own", QByteArray(),
       {&ui::TForm1::CheckBox4, &ui::TForm1::CheckBox10, &ui::TForm1::CheckBox2},
       {false, false, false, false, true, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::TForm1& form = OpenWith(c.settings);
    // click() acts as a user's click and emits clicked, so the cascade handlers run; setChecked
    // would skip them.
    for (Box box : c.clicks) (form.*box)->click();
    ExpectBoxes(form, c.expected);
  }
}

// ---------------------------------------------------------------- round trip

TEST_F(Form1Settings, ShutDownThenStartUpRestoresTheNameTheThreadsAndEveryBox) {
  // The names hold characters that INI text uses ('=', '[', ';'), surrounding and doubled blanks,
  // non-ASCII, and nothing at all. A threads text that is no number must come back as typed.
  struct Case {
    QString name;
    QString threads;
    Boxes boxes;
  } cases[] = {
      {QString::fromUtf8("Sample O'Name \xc3\x91"), "33", {true, false, true, true, true, true, false, true, true, true}},
      {" Kate  Moss ", "many", NoneAtAll},
      {"", "1", {false, false, false, false, false, false, false, false, false, true}},
      {"Mary=Ann [x] ;y", "50", AllTen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ui::TForm1& before = Open();
    before.NameEdit->setEditText(c.name);
    before.SpinEdit1->SetText(c.threads);
    // setChecked is used instead of click so that any pattern can be set, even All Available on
    // with sizes off, without a cascade rewriting it. The assertion after it checks that none did.
    before.CheckBox1->setChecked(c.boxes[0]);
    for (int i = 0; i < download::kResolutionCount; ++i) before.SizeBox(download::FolderOrder()[i])->setChecked(c.boxes[i + 1]);
    ASSERT_EQ(BoxesOf(before), c.boxes);

    // The reset saves the settings and the new window reads them back.
    ui::TForm1& after = Reopen();
    EXPECT_EQ(after.NameEdit->currentText(), c.name);
    // Label3 follows the restored name just as NameEdit does.
    EXPECT_EQ(after.Label3->text(), c.name);
    EXPECT_EQ(after.SpinEdit1->text(), c.threads);
    ExpectBoxes(after, c.boxes);
    // Without this reset, the next case's Open would read Settings.ini before this window had
    // saved its values.
    Form.reset();
  }
}

TEST_F(Form1Settings, OtherSectionsKeysAndCommentsSurviveASave) {
  // The file has a leading comment, a blank line and two foreign sections, plus a foreign key in
  // "Last Session"; the save must keep all of them.
  ui::TForm1& form = OpenWith(
      "; the site to use\n[Site]\nMainSiteUrl=http://127.0.0.1:1\n\n[Mine]\nkey=value\n"
      "[Last Session]\nName=Old\nExtra=kept\n");
  EXPECT_EQ(form.NameEdit->currentText(), "Old");
  form.NameEdit->setEditText("New");
  // Shut-down writes the new Name into the same file.
  Form.reset();

  control::TIniFile saved;
  ASSERT_EQ(saved.Load(SettingsFile()), control::TIniFile::TLoadStatus::Loaded);
  // Sections keep their order from the file rather than being sorted or rebuilt.
  EXPECT_EQ(saved.ReadSections(), (QStringList{"Site", "Mine", "Last Session"}));
  EXPECT_EQ(saved.ReadString("Site", "MainSiteUrl", ""), "http://127.0.0.1:1");
  EXPECT_EQ(saved.ReadString("Mine", "key", ""), "value");
  EXPECT_EQ(saved.ReadString("Last Session", "Extra", ""), "kept");
  EXPECT_EQ(saved.ReadString("Last Session", "Name", ""), "New");
  // The comment line before the first section is kept word for word, including its place.
  EXPECT_TRUE(ReadFile(SettingsFile()).startsWith("; the site to use\n"));
}

TEST_F(Form1Settings, ASettingsFileThatIsNoIniTextStartsWithTheDefaultsAndIsKeptAside) {
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"a NUL inside", QByteArray("[Last Session]\nName=Kate\0Moss\nThreads=3\n", 40)},
      {"a binary file", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20)},
      {"UTF-16 holding a NUL character", QByteArray("\xFF\xFE[\0L\0]\0\n\0N\0=\0\0\0", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A .bad file already exists, to show that a rejected file replaces it.
    ASSERT_TRUE(WriteFile(SettingsFile() + ".bad", "an older file kept aside"));
    ui::TForm1& form = OpenWith(c.bytes);
    EXPECT_EQ(form.NameEdit->currentText(), "");
    EXPECT_EQ(form.SpinEdit1->text(), "10");
    ExpectBoxes(form, Only1024);
    form.NameEdit->setEditText("Kept");
    Form.reset();
    // The rejected Settings.ini is now the .bad file, byte for byte, in place of the older one.
    EXPECT_EQ(ReadFile(SettingsFile() + ".bad"), c.bytes);
    // A fresh Settings.ini is written from the window's values, here with the name typed after the
    // defaults came up.
    EXPECT_EQ(SavedKey("Name"), "Kept");
  }
}

TEST_F(Form1Settings, ASettingsFileFromAWindowsEditorIsUsedAsItIsAndSavedBackAsUtf8) {
  // The literal is split so the 'e' after \xA9 is not read as a further hex digit of the escape.
  const QString name = QString::fromUtf8("Ren\xC3\xA9" "e");
  const site::TSiteUrls urls = Site.Urls();
  // The file uses CRLF line ends, and its Name holds the single byte 0xE9. That is not valid
  // UTF-8, yet it must be read as é.
  ASSERT_TRUE(WriteFile(SettingsFile(), "[Site]\r\nMainSiteUrl=" + urls.MainSiteUrl.toUtf8() +
                                            "\r\nWallpaperHostUrl=" + urls.WallpaperHostUrl.toUtf8() +
                                            "\r\nImageHostUrl=" + urls.ImageHostUrl.toUtf8() +
                                            "\r\n\r\n[Last Session]\r\nName=Ren\xE9" "e\r\nThreads=3\r\n"));
  // As the program starts: [Site] is read before the window exists, over the
  // compiled-in hosts.
  Environment.Site = site::TSiteUrls();
  control::TIniFile startUp;
  ASSERT_EQ(startUp.Load(SettingsFile()), control::TIniFile::TLoadStatus::Loaded);
  Environment.Site = control::ReadSiteUrls(startUp, Environment.Site);
  EXPECT_EQ(Environment.Site.MainSiteUrl, urls.MainSiteUrl);
  EXPECT_EQ(Environment.Site.WallpaperHostUrl, urls.WallpaperHostUrl);
  EXPECT_EQ(Environment.Site.ImageHostUrl, urls.ImageHostUrl);

  ui::TForm1& form = Open();
  EXPECT_EQ(form.NameEdit->currentText(), name);
  EXPECT_EQ(form.Label3->text(), name);
  EXPECT_EQ(form.SpinEdit1->text(), "3");
  // A real run proves the [Site] hosts and the name were read as intended: the listing request for
  // the name's slug must reach the fixture's main host.
  ASSERT_TRUE(RunName(form.NameEdit->currentText()));
  EXPECT_GT(Site.Server().RequestCount(fixture::TFixtureSite::kMainHost,
                                       fixture::TFixtureSite::ListingTarget(fixture::SiteSlug(name), 1)),
            0)
      << "the run asks the site of [Site] for the name as read";
  Form.reset();

  // No .bad file means the Windows-style file counted as valid INI text and was not set aside.
  EXPECT_FALSE(QFile::exists(SettingsFile() + ".bad"));
  const QByteArray saved = ReadFile(SettingsFile());
  // The Stateless flag and hasError make any invalid UTF-8 byte in the saved file show up as an
  // error.
  QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = strict.decode(saved);
  EXPECT_FALSE(strict.hasError()) << "the file is UTF-8 now";
  // The saved text starts with LF-only lines, so the CRLF ends were not kept.
  EXPECT_TRUE(text.startsWith("[Site]\nMainSiteUrl=" + urls.MainSiteUrl + "\n")) << text.toStdString();
  EXPECT_TRUE(saved.contains("\nName=Ren\xC3\xA9" "e\n"));
  control::TIniFile after;
  ASSERT_EQ(after.Load(SettingsFile()), control::TIniFile::TLoadStatus::Loaded);
  // An empty default TSiteUrls means every matching host must come from the saved file.
  const site::TSiteUrls kept = control::ReadSiteUrls(after, site::TSiteUrls());
  EXPECT_EQ(kept.MainSiteUrl, urls.MainSiteUrl);
  EXPECT_EQ(kept.WallpaperHostUrl, urls.WallpaperHostUrl);
  EXPECT_EQ(kept.ImageHostUrl, urls.ImageHostUrl);
  EXPECT_EQ(after.ReadString("Last Session", "Name", ""), name);
}

TEST_F(Form1Settings, ASettingsFileThatCannotBeReadIsLeftAlone) {
  // A directory occupies the file's path, so loading fails and the window starts on the defaults.
  ASSERT_TRUE(QDir().mkpath(SettingsFile()));  // a folder where the file should be
  ui::TForm1& form = Open();
  EXPECT_EQ(form.SpinEdit1->text(), "10");
  ExpectBoxes(form, Only1024);
  form.NameEdit->setEditText("Lost");
  Form.reset();
  // The save does not replace the directory, and nothing is moved aside as .bad.
  EXPECT_TRUE(QFileInfo(SettingsFile()).isDir());
  EXPECT_FALSE(QFile::exists(SettingsFile() + ".bad"));
}

// ---------------------------------------------------------------- the thread count

TEST_F(Form1Settings, AThreadsTextIsShownAsItIsAndCountsWithinOneToFifty) {
  // Text that parses as a whole integer is clamped to 1..50 and shown clamped: "0" becomes "1",
  // and "51" or twenty nines become "50". Any other text stays shown as typed and counts as 1,
  // including "", "12abc", "2.5" and "0x10".
  struct Case {
    QByteArray stored;
    QString shown;
    int count;
  } cases[] = {
      {"25", "25", 25},     {"many", "many", 1},  {"", "", 1},         {"12abc", "12abc", 1},
      {"0", "1", 1},        {"-5", "1", 1},       {"51", "50", 50},    {"99999999999999999999", "50", 50},
      {"-99999999999999999999", "1", 1},          {"2.5", "2.5", 1},   {"0x10", "0x10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.constData());
    ui::TForm1& form = OpenWith("[Last Session]\nThreads=" + c.stored + "\n");
    EXPECT_EQ(form.SpinEdit1->text(), c.shown);
    EXPECT_EQ(form.SpinEdit1->value(), c.count) << "what a run reads";
    // The same function a run uses gives the same count from the shown text.
    EXPECT_EQ(control::ThreadCountFromText(c.shown), c.count);
    Form.reset();
    // What is saved is the shown text, so "many" stays "many" while "0" is saved as "1".
    EXPECT_EQ(SavedKey("Threads"), c.shown) << "written back as shown";
  }
}

TEST_F(Form1Settings, TheThreadFieldTakesAnyTypedTextItsArrowsStepAndTaskCountFollowsEveryChange) {
  ui::TForm1& form = Open();
  // Key clicks below need the window active and the field focused.
  ShowActive(form);
  ui::TSpinEdit& field = *form.SpinEdit1;
  field.setFocus();
  QSignalSpy changes(&field, &ui::TSpinEdit::Change);
  // Zeroing TaskCount means the first step's match proves the field's change set it, not start-up.
  form.TaskCount = 0;

  struct Step {
    const char* what;
    std::function<void()> act;
    QString shown;
    int count;
  } steps[] = {
      {"typed text", [&] { field.selectAll(); QTest::keyClicks(&field, "abc"); }, "abc", 1},
      {"Up from text", [&] { QTest::keyClick(&field, Qt::Key_Up); }, "2", 2},
      {"typed too many", [&] { field.selectAll(); QTest::keyClicks(&field, "60"); }, "60", 50},
      // Once the user is done with the field it shows the number a run takes.
      {"Enter clamps it", [&] { QTest::keyClick(&field, Qt::Key_Return); }, "50", 50},
      {"typed zero", [&] { field.selectAll(); QTest::keyClicks(&field, "0"); }, "0", 1},
      {"leaving clamps it", [&] { form.NameEdit->setFocus(); field.setFocus(); }, "1", 1},
      {"typed too many again", [&] { field.selectAll(); QTest::keyClicks(&field, "60"); }, "60", 50},
      {"Down", [&] { QTest::keyClick(&field, Qt::Key_Down); }, "49", 49},
      {"blanks and letters", [&] { field.selectAll(); QTest::keyClicks(&field, "  8x"); }, "  8x", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The signal count is taken before each step, so a step with no text change must add no Change
    // signal.
    const int before = int(changes.count());
    const QString was = field.text();
    s.act();
    EXPECT_EQ(field.text(), s.shown);
    EXPECT_EQ(field.value(), s.count);
    EXPECT_EQ(form.TaskCount, s.count);
    // For example, Enter turns "60" into "50", a change of text, so at least one Change must have
    // been emitted.
    if (s.shown != was) {
      EXPECT_GT(changes.count(), before) << "OnChange on a change of text";
    } else {
      EXPECT_EQ(changes.count(), before) << "no OnChange without one";
    }
  }
  // Closed while the field is still being typed in: kept as the number it runs with.
  Form.reset();
  // The last text "  8x" counts as 1, and 1 is what shut-down saves.
  EXPECT_EQ(SavedKey("Threads"), "1");
  EXPECT_EQ(Open().SpinEdit1->text(), "1");
}

// ---------------------------------------------------------------- names and preview

TEST_F(Form1Settings, GetGirlsListOffersEveryFolderUnderWallpapersAndEmptiesTheText) {
  ui::TForm1& none = Open();
  // Without a Wallpapers folder the list stays empty and start-up does not fail.
  EXPECT_EQ(none.NameEdit->count(), 0) << "no Wallpapers folder";

  for (const QString& name : {QString("A"), QString("B C"), QString(".dotted"), QString::fromUtf8("\xc3\x91""ame")})
    MakeNameFolder(name);
  // A plain file under Wallpapers is never offered; only folders are.
  ASSERT_TRUE(WriteFile(WorkDir.filePath("Wallpapers/loose.jpg"), "x"));
  ui::TForm1& form = Reopen();
  form.NameEdit->setEditText("typed");
  // GetGirlsList is called directly here, after some text was typed into NameEdit.
  form.GetGirlsList();
  QStringList listed;
  for (int i = 0; i < form.NameEdit->count(); ++i) listed << form.NameEdit->itemText(i);
  // The list is sorted before comparing because its order is not part of the check. A folder
  // starting with a dot is still listed.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{".dotted", "A", "B C", QString::fromUtf8("\xc3\x91""ame")}));
  // Rebuilding the list also empties the edit text.
  EXPECT_EQ(form.NameEdit->currentText(), "");
}

TEST_F(Form1Settings, StartUpShowsThePreviewOfTheLastName) {
  MakeThreeNames();
  // A valid Preview.jpg outside Wallpapers must not be shown for the name "../outside".
  ASSERT_TRUE(QDir().mkpath(WorkDir.filePath("outside")));
  ASSERT_TRUE(WriteFile(WorkDir.filePath("outside/Preview.jpg"), fixture::MakeJpeg(640, 480)));
  struct Case {
    QString name;
    bool picture;
    QString currentPath;
  } cases[] = {
      {"With Preview", true, PreviewOf("With Preview")},
      {"No Preview", false, WorkDir.path()},
      {"Broken", false, PreviewOf("Broken")},
      {"Nobody", false, WorkDir.path()},
      {"../outside", false, WorkDir.path()},  // never a file outside Wallpapers/
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ui::TForm1& form = OpenWith("[Last Session]\nName=" + c.name.toUtf8() + "\n");
    // Start-up also decodes off the UI thread, so the checks wait for that to settle.
    ASSERT_TRUE(PreviewSettled(form));
    EXPECT_EQ(form.NameEdit->currentText(), c.name);
    EXPECT_EQ(form.Label3->text(), c.name);
    EXPECT_EQ(form.Image1->HasPicture(), c.picture);
    EXPECT_EQ(form.CurrentPath, c.currentPath);
  }
}

// Picking "No Preview" points CurrentPath at its folder. Picking "With Preview" again shows that
// an emptied picture comes back.
TEST_F(Form1Settings, PickingANameShowsItsPreviewOrEmptiesItAndPointsAtTheFolder) {
  MakeThreeNames();
  ui::TForm1& form = Open();
  struct Case {
    QString name;
    bool picture;
    QString currentPath;
  } cases[] = {
      {"With Preview", true, PreviewOf("With Preview")},
      {"No Preview", false, NameFolder("No Preview")},
      {"With Preview", true, PreviewOf("With Preview")},
      {"Broken", false, PreviewOf("Broken")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    Pick(form, c.name);
    EXPECT_EQ(form.Label3->text(), c.name);
    EXPECT_EQ(form.Image1->HasPicture(), c.picture);
    EXPECT_EQ(form.CurrentPath, c.currentPath);
  }
}

TEST_F(Form1Settings, TypingANameChangesNeitherThePreviewNorLabel3) {
  MakeThreeNames();
  ui::TForm1& form = Open();
  ShowActive(form);
  // A name not in the list, one that is (Enter would pick it in a plain combo
  // box), and the start of one that inline completion would finish.
  for (const QString& typed : {QString("Someone Else"), QString("No Preview"), QString("No")}) {
    SCOPED_TRACE(typed.toStdString());
    // Each round starts with "With Preview" picked and its picture shown, so any change would be
    // visible.
    Pick(form, "With Preview");
    ASSERT_TRUE(form.Image1->HasPicture());
    form.NameEdit->setFocus();
    form.NameEdit->lineEdit()->selectAll();
    QTest::keyClicks(form.NameEdit, typed);
    // Return goes to the combo box. The checks below show it does not act as a pick.
    QTest::keyClick(form.NameEdit, Qt::Key_Return);
    // Moving focus away and serving the events lets any focus-out handling run before the checks.
    form.SpinEdit1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Label3->text(), "With Preview");
    EXPECT_TRUE(form.Image1->HasPicture());
    EXPECT_EQ(form.CurrentPath, PreviewOf("With Preview"));
  }
}

TEST_F(Form1Settings, SteppingThroughTheListWithTheKeysIsAPick) {
  MakeThreeNames();
  ui::TForm1& form = Open();
  ShowActive(form);
  form.NameEdit->setFocus();
  // With no current item, Down must move to an item of the list.
  form.NameEdit->setCurrentIndex(-1);
  QTest::keyClick(form.NameEdit, Qt::Key_Down);
  ASSERT_GE(form.NameEdit->currentIndex(), 0);
  // Label3 follows the item reached by the key, just as it does for a pick.
  EXPECT_EQ(form.Label3->text(), form.NameEdit->currentText());
}

// ---------------------------------------------------------------- closing while busy

// Closing serves the threads' last notices and waits for them only within the
// shut-down bound: every thread has ended when the window is gone, so none was
// left behind past it.
TEST_F(Form1Settings, ClosingWhileTheSiteHoldsTasksInSilenceEndsEveryThreadWithinTheBound) {
  // The data timeout is far above the 2-second shut-down bound, so a silent request does not end
  // by timing out before the window is gone.
  Environment.Fetch.DataTimeout = std::chrono::seconds(90);
  Environment.Download.FetchPause = std::chrono::milliseconds(200);  // the program's own pause
  Environment.ShutdownBound = std::chrono::seconds(2);
  fixture::TResponse silent;
  // A Silent fault makes the fixture give no answer for the request it is set on.
  silent.Fault = fixture::TFault::Silent;

  struct Case {
    const char* what;
    QString name;
    std::function<void()> arrange;
    std::function<bool()> busy;  // true once every task is where it should be
  } cases[] = {
      {"25 of 50 workers stuck, 25 downloading", "Half Stuck",
       [&] {
         // 500 links, worker s takes ids 10000+s, +50, ...: the even workers hang
         // on their first image, the odd ones fetch one image after another.
         Site.AddName(fixture::MakeSiteName("Half Stuck", 1, 500, fixture::MakeJpeg(1024, 768), 10000, {"1024x768"}));
         // Only even ids get the silent route, 250 of the 500, so every even worker hangs on its
         // first image.
         for (int id = 10000; id < 10500; id += 2)
           Site.Server().SetRoute(fixture::TFixtureSite::kImageHost,
                                  fixture::TFixtureSite::ImageTarget("half-stuck", "1024x768", QString::number(id)),
                                  silent);
       },
       [&] {
         // The case counts as busy once each of the first 50 ids has been requested, meaning every
         // worker has started its first image.
         for (int id = 10000; id < 10050; ++id)
           if (Site.Server().RequestCount(fixture::TFixtureSite::kImageHost,
                                          fixture::TFixtureSite::ImageTarget("half-stuck", "1024x768",
                                                                             QString::number(id))) == 0)
             return false;
         return true;
       }},
      {"the search on a silent site", "Nobody Home",
       [&] { Site.Server().SetFallback(fixture::TFixtureSite::kMainHost, silent); },
       [&] {
         // The case counts as busy once the first listing page has been requested; the fallback
         // keeps it unanswered.
         return Site.Server().RequestCount(fixture::TFixtureSite::kMainHost,
                                           fixture::TFixtureSite::ListingTarget("nobody-home", 1)) > 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    ui::TForm1& form = Open();
    // 50 is the top of the range, so this run has 50 workers.
    form.SpinEdit1->SetText("50");
    form.NameEdit->setEditText(c.name);
    // Button1Click starts the run, and PumpUntil serves its queue and events until the case is
    // busy.
    form.Button1Click();
    ASSERT_TRUE(PumpUntil(c.busy));
    // Threads must be live before closing, or the check after the reset would prove nothing.
    ASSERT_GT(task::LiveThreadCount(), 0);
    Form.reset();  // the window's destruction: shut-down
    // The reset returns only after every thread has ended.
    EXPECT_EQ(task::LiveThreadCount(), 0);
    // The settings are still saved when the window closes during a run.
    EXPECT_EQ(SavedKey("Name"), c.name);
    EXPECT_EQ(SavedKey("Threads"), "50");
  }
}

}  // namespace
