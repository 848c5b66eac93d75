// The main window: its two layouts, the names tests and tools find controls by,
// focus and tab order, the lists' columns and the pictures.

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QSet>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "ui/UiTestSupport.h"
#include "ui/Artwork.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TListView.h"
#include "ui/WindowPlacement.h"

namespace ui::testing {
namespace {

// Centres the window's outer frame, title bar and border included, on the primary screen, halving
// each leftover with integer division. For example, a 1280 wide screen and a 444 wide frame give
// (1280 - 444) / 2 = 418. Form->pos() on a top-level window is also the frame's corner, so the two
// can be compared directly.
QPoint ExpectedCentre(const QWidget& window) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize outer = window.frameGeometry().size();
  return {screen.left() + (screen.width() - outer.width()) / 2,
          screen.top() + (screen.height() - outer.height()) / 2};
}

// ---------------------------------------------------------------- layouts

using MainWindowLayout = FormFixture;

// Widths are checked on the outer frame and the height on the inner client area. The position is
// checked again after every press, so each switch of layout must leave the window centred for its
// new width.
TEST_F(MainWindowLayout, OpensCompactCentredAndBatchTogglesTheFullLayout) {
  ShowActive(*Form);
  struct Step {
    int width;
    bool pagesVisible;
  };
  // At start, then after each press of "Batch".
  const Step steps[] = {{444, false}, {820, true}, {444, false}, {820, true}};
  // Step 0 checks the state as opened, with no click; each later step presses Batch once more, so
  // the layouts alternate compact, full, compact, full.
  for (std::size_t press = 0; press < std::size(steps); ++press) {
    SCOPED_TRACE("after " + std::to_string(press) + " presses of Batch");
    if (press > 0) Form->Button5->click();
    EXPECT_EQ(Form->frameGeometry().width(), steps[press].width);
    EXPECT_EQ(Form->height(), 480);  // the height never changes
    EXPECT_EQ(Form->ShowLog, steps[press].pagesVisible);
    EXPECT_EQ(Form->PageControl1->isVisible(), steps[press].pagesVisible);
    EXPECT_EQ(Form->pos(), ExpectedCentre(*Form));
    // Fixed border: the user cannot drag it to another size.
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize());
  }
}

// Runs twice, first in the compact layout and then, after the press at the end of the first pass,
// in the full one. Every direct child must lie wholly inside the client rectangle, and the banner
// must be exactly as wide as the window.
TEST_F(MainWindowLayout, CompactLayoutShowsTheWholeMainAreaAndTheBannerSpansTheWindow) {
  ShowActive(*Form);
  for (int press = 0; press < 2; ++press) {
    const QRect client = Form->rect();
    for (QWidget* control : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // The page control is measured by PagesHoldTheirControlsUncut instead. Children that are
      // windows of their own are not placed inside the form, so they are skipped too.
      if (control == Form->PageControl1 || control->isWindow()) continue;
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_TRUE(client.contains(control->geometry())) << "cut off by the window's edge";
    }
    EXPECT_EQ(Form->Image2->width(), Form->width());
    Form->Button5->click();
  }
}

// Batch is pressed before showing so the page control is visible. Each page is made current before
// it is measured, because a hidden page may not have been laid out yet.
TEST_F(MainWindowLayout, PagesHoldTheirControlsUncut) {
  Form->Button5->click();  // full layout
  ShowActive(*Form);
  for (int page = 0; page < Form->PageControl1->count(); ++page) {
    Form->PageControl1->setCurrentIndex(page);
    QWidget* sheet = Form->PageControl1->widget(page);
    SCOPED_TRACE(sheet->objectName().toStdString());
    EXPECT_GE(sheet->width(), 360);
    // 360 by 389 is the least room a sheet may have. Each direct child must also fit inside the
    // sheet's own rectangle.
    EXPECT_GE(sheet->height(), 389);  // the lowest control of the pages ends there
    for (QWidget* control : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_TRUE(sheet->rect().contains(control->geometry()));
    }
  }
}

// Half of a negative leftover truncates toward zero as C++ integer division does. For example, 800
// - 821 = -21 gives -10, not the -11 that rounding down would give. The offset screen case is 1920
// + (1280 - 820) / 2 = 2150.
TEST(WindowCentring, TruncatesHalvesTowardZero) {
  struct Case {
    QRect screen;
    QSize window;
    QPoint expected;
  };
  const Case cases[] = {
      {QRect(0, 0, 1280, 1024), QSize(444, 480), QPoint(418, 272)},
      {QRect(0, 0, 1281, 1025), QSize(444, 480), QPoint(418, 272)},   // odd remainder dropped
      {QRect(0, 0, 800, 600), QSize(820, 480), QPoint(-10, 60)},      // wider than the screen
      {QRect(0, 0, 800, 600), QSize(821, 480), QPoint(-10, 60)},      // toward zero, not down
      {QRect(1920, 0, 1280, 1024), QSize(820, 480), QPoint(2150, 272)},  // screen not at 0,0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredPosition(c.screen, c.window), c.expected)
        << c.window.width() << " on " << c.screen.width();
  }
}

// ---------------------------------------------------------------- names

TEST_F(MainWindowLayout, EveryControlIsFoundByItsDesignName) {
  // Each pair holds an object name and the class name that inherits() is checked against. For the
  // ui:: classes, the namespace is part of that string.
  const std::pair<const char*, const char*> controls[] = {
      {"Bevel1", "QFrame"},         {"Image1", "ui::TImage"},      {"Status", "ui::TLabel"},
      {"Name", "ui::TLabel"},       {"Found", "ui::TLabel"},       {"Image2", "ui::TImage"},
      {"Label1", "ui::TLabel"},     {"Label2", "ui::TLabel"},      {"Label3", "ui::TLabel"},
      {"Label4", "ui::TLabel"},     {"Image3", "ui::TImage"},      {"Image4", "ui::TImage"},
      {"Image5", "ui::TImage"},     {"Image6", "ui::TImage"},      {"Image7", "ui::TImage"},
      {"Image8", "ui::TImage"},     {"Image10", "ui::TImage"},     {"Button1", "QPushButton"},
      {"GroupBox1", "QGroupBox"},   {"SpinEdit1", "QSpinBox"},     {"NameEdit", "QComboBox"},
      {"Progress", "QProgressBar"}, {"Button5", "QPushButton"},    {"PageControl1", "QTabWidget"},
      {"Button6", "QPushButton"},   {"CheckBox1", "QCheckBox"},    {"CheckBox2", "QCheckBox"},
      {"CheckBox3", "QCheckBox"},   {"CheckBox4", "QCheckBox"},    {"CheckBox5", "QCheckBox"},
      {"CheckBox6", "QCheckBox"},   {"CheckBox7", "QCheckBox"},    {"CheckBox8", "QCheckBox"},
      {"CheckBox9", "QCheckBox"},   {"CheckBox10", "QCheckBox"},   {"TabSheet1", "QWidget"},
      {"Label6", "ui::TLabel"},     {"Image9", "ui::TImage"},      {"ListView1", "ui::TListView"},
      {"CheckBox11", "QCheckBox"},  {"Edit1", "QLineEdit"},        {"Button2", "QPushButton"},
      {"Button4", "QPushButton"},   {"Button3", "QPushButton"},    {"TabSheet2", "QWidget"},
      {"Label5", "ui::TLabel"},     {"ListView2", "ui::TListView"}, {"Button7", "QPushButton"},
      {"Button8", "QPushButton"},   {"Button9", "QPushButton"},    {"CheckBox12", "QCheckBox"},
      {"TabSheet3", "QWidget"},     {"Log", "QPlainTextEdit"},     {"TabSheet4", "QWidget"},
      {"ListView3", "ui::TListView"}, {"Timer1", "QTimer"},
  };
  EXPECT_EQ(Form->objectName(), "Form1");
  for (const auto& [name, kind] : controls) {
    SCOPED_TRACE(name);
    // findChildren searches at every depth, so a name used twice anywhere under the form is
    // caught. The ASSERT ends the whole test at the first missing or doubled name.
    const QList<QObject*> found = Form->findChildren<QObject*>(name);
    ASSERT_EQ(found.size(), 1) << "exactly one object carries the name";
    EXPECT_TRUE(found.front()->inherits(kind));
  }
}

// ---------------------------------------------------------------- focus

// The control a focus widget belongs to: Qt's inner parts (a spin box's editor,
// a page control's tab bar) stand for the control that holds them.
QString DesignNameOf(const QWidget* widget) {
  // Climbs through parents while the name is empty or starts with "qt_". If no named ancestor is
  // found, the result is an empty string.
  while (widget && (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")))
    widget = widget->parentWidget();
  return widget ? widget->objectName() : QString();
}

// Each step presses Tab on whichever widget has focus at that moment and then records where focus
// went. The widget that had focus before the first step is never recorded.
QStringList WalkWithTab(int steps) {
  QStringList visited;
  for (int i = 0; i < steps; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << DesignNameOf(QApplication::focusWidget());
  }
  return visited;
}

// Button1 must already hold focus once the window is active, so Return reaches it with no earlier
// Tab.
TEST_F(MainWindowLayout, OpensWithStartFocusedSoEnterPressesIt) {
  ShowActive(*Form);
  ASSERT_EQ(QApplication::focusWidget(), Form->Button1);
  QSignalSpy pressed(Form->Button1, &QPushButton::clicked);
  QTest::keyClick(Form->Button1, Qt::Key_Return);
  EXPECT_EQ(pressed.count(), 1);
}

// In the compact layout the walk starts on Button1 and ends back on it, which shows the cycle
// closes. The full list names only controls of TabSheet1, the current page; controls on the other
// pages never appear.
TEST_F(MainWindowLayout, TabFollowsTheDesignOrderAndSkipsHiddenPages) {
  ShowActive(*Form);
  const QStringList sizes = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                             "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9", "CheckBox10"};
  const QStringList compact =
      sizes + QStringList{"SpinEdit1", "NameEdit", "Button5", "Button6", "Button1"};
  EXPECT_EQ(WalkWithTab(int(compact.size())), compact);

  Form->Button5->click();
  // Pressing Batch may move focus, so focus is put back on Button1 to give the second walk a known
  // start.
  Form->Button1->setFocus();
  const QStringList full = sizes + QStringList{"SpinEdit1", "NameEdit",   "Button5", "PageControl1",
                                               "ListView1", "CheckBox11", "Edit1",   "Button2",
                                               "Button4",   "Button3",    "Button6", "Button1"};
  EXPECT_EQ(WalkWithTab(int(full.size())), full);
}

// ---------------------------------------------------------------- contents

TEST_F(MainWindowLayout, StartsWithTheDesignedContents) {
  // The caption, the log's starting text, the hidden Image10 and the stopped one-second timer are
  // all checked before any user action.
  EXPECT_EQ(Form->windowTitle(), "Tamro Ostrana Downloader v1.5   -   www.tamro.example");
  EXPECT_EQ(Form->Log->toPlainText(), "Log");
  EXPECT_TRUE(Form->Image10->isHidden());
  EXPECT_FALSE(Form->Image1->HasPicture());
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_EQ(Form->Timer1->interval(), 1000);
  EXPECT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet1);
  EXPECT_EQ(Form->SpinEdit1->minimum(), 1);
  EXPECT_EQ(Form->SpinEdit1->maximum(), 50);
  EXPECT_EQ(Form->SpinEdit1->value(), 10);
}

// The edit's text stays as typed, but Return must not put the name into the drop-down list.
TEST_F(MainWindowLayout, TypingANameAndEnterDoesNotAddItToTheNameList) {
  ShowActive(*Form);
  Form->NameEdit->setFocus();
  QTest::keyClicks(Form->NameEdit, "Mary Ann Test");
  QTest::keyClick(Form->NameEdit, Qt::Key_Return);
  EXPECT_EQ(Form->NameEdit->count(), 0);
  EXPECT_EQ(Form->NameEdit->currentText(), "Mary Ann Test");
}

// A width of -1 means the column must reach the viewport's right edge. The other widths are exact
// pixel counts.
TEST_F(MainWindowLayout, ListsHaveTheirColumnsAndItemKinds) {
  struct Case {
    TListView* list;
    QStringList captions;
    QList<int> widths;
    bool checkboxes;
    bool icons;
    QAbstractItemView::SelectionMode selection;
  };
  const Case cases[] = {
      {Form->ListView1, {"Name", "Found", "Done"}, {230, 50, 50}, true, true,
       QAbstractItemView::ExtendedSelection},
      {Form->ListView2, {"Name"}, {320}, true, true, QAbstractItemView::SingleSelection},
      // The status takes the rest of the list's width.
      {Form->ListView3, {"Thread ID", "Status"}, {80, -1}, false, false,
       QAbstractItemView::SingleSelection},
  };
  Form->Button5->click();
  ShowActive(*Form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list->objectName().toStdString());
    // The list's own parent widget is its page, so making that page current lays the list out
    // before it is measured.
    Form->PageControl1->setCurrentWidget(c.list->parentWidget());  // laid out only when shown
    ASSERT_EQ(c.list->columnCount(), c.captions.size());
    for (int i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(c.list->headerItem()->text(i), c.captions[i]);
      // For a stretching column, the expected width is the viewport width minus where the column
      // starts. For example, a 356 wide viewport with the column at 80 gives 276.
      const int width = c.widths[i] >= 0 ? c.widths[i] : c.list->viewport()->width() - c.list->header()->sectionPosition(i);
      EXPECT_EQ(c.list->header()->sectionSize(i), width) << "column " << i;
    }
    EXPECT_EQ(c.list->selectionMode(), c.selection);
    QTreeWidgetItem* item = c.list->AddItem("Mary Ann Test");
    EXPECT_EQ(bool(item->flags() & Qt::ItemIsUserCheckable), c.checkboxes);
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    // Image index 1 must show an icon in the first two lists and none in ListView3.
    c.list->SetImageIndex(item, 1);
    EXPECT_EQ(!item->icon(0).isNull(), c.icons) << "icons from ImageList1";
  }
}

// ---------------------------------------------------------------- accessibility

QString AccessibleName(QWidget* widget) {
  // If no accessible interface exists, the name is empty, and the check on that input then fails.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The inputs are four fixed widgets plus every named, non-"qt_" widget that takes Tab focus and
// has no focus proxy. The contains() check keeps the fixed four from being added twice.
TEST_F(MainWindowLayout, EveryInputHasAnAccessibleNameAndLabelsNameTheirInputs) {
  Form->Button5->click();  // full layout: every page's controls count
  // Everything Tab can reach, and the inputs a mouse reaches without it.
  QList<QWidget*> inputs{Form->Image1, Form->Progress, Form->ListView3, Form->Log};
  for (QWidget* widget : Form->findChildren<QWidget*>()) {
    if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().isEmpty() &&
        !widget->objectName().startsWith("qt_") && !widget->focusProxy() && !inputs.contains(widget))
      inputs << widget;
  }
  QStringList names;
  for (QWidget* input : inputs) {
    SCOPED_TRACE(input->objectName().toStdString());
    EXPECT_FALSE(AccessibleName(input).isEmpty());
    names << AccessibleName(input);
  }
  // A screen reader tells the inputs apart by their names alone.
  names.sort();
  // Compares the count of names with the count of distinct names. The sort only makes the list in
  // the failure message easier to read.
  EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << names.join(", ").toStdString();
  const std::pair<TLabel*, QWidget*> buddies[] = {
      {Form->Name, Form->NameEdit}, {Form->Label1, Form->SpinEdit1}, {Form->Label6, Form->Edit1}};
  for (const auto& [label, input] : buddies) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_EQ(label->buddy(), input);
    // A screen reader reads the label with its input.
    bool labelled = false;
    // Walks the input's label relations looking for the label widget itself; checking
    // label->buddy() alone would not prove a screen reader pairs them.
    for (const auto& [other, relation] :
         QAccessible::queryAccessibleInterface(input)->relations(QAccessible::Label))
      labelled = labelled || other->object() == label;
    EXPECT_TRUE(labelled);
  }
  EXPECT_EQ(AccessibleName(Form->NameEdit), "Name");
  EXPECT_EQ(AccessibleName(Form->SpinEdit1), "Threads");
  EXPECT_EQ(AccessibleName(Form->Image1), "Preview");
}

TEST_F(MainWindowLayout, CaptionsAreDrawnInTheFaceTheLayoutIsMadeFor) {
  // Laid out for Tahoma; DejaVu Sans Condensed (fonts-dejavu-extra) stands in
  // for it. The plain sans faces are wider and cut off "All Available" and "1280x1024".
  for (QWidget* control : {static_cast<QWidget*>(Form->CheckBox1), static_cast<QWidget*>(Form->CheckBox3),
                           static_cast<QWidget*>(Form->Label3), static_cast<QWidget*>(About->Label4)}) {
    // QFontInfo reports the face actually resolved, which can differ from the one requested.
    const QString face = QFontInfo(control->font()).family();
    EXPECT_TRUE(face == "Tahoma" || face == "DejaVu Sans Condensed")
        << control->objectName().toStdString() << " in " << face.toStdString() << ": is fonts-dejavu-extra installed?";
  }
}

// A status says first what its thread does: the column gives it the room the
// page has, and a status longer still keeps its start.
TEST_F(MainWindowLayout, TheThreadsStatusShowsItsStartInTheRoomThePageHas) {
  const struct {
    QString Status;
    QString Shown;  // its start, as far as it must be seen
  } cases[] = {
      {"Loading image: 52007 (1280x1024)   TRY # : 11", "Loading image: 52007 (1280x1024)   TRY # : 11"},
      // The longest a download's status gets: a seven-digit id, the widest size, the last try.
      {"Loading image: 4123456 (1920x1200)   TRY # : 100", "Loading image: 4123456 (1920x1200)   TRY # : 100"},
      {"Loading: Mary Ann Test-Example Double-Barrelled Longer Name (1920x1200)", "Loading: Mary Ann Test-Example"},
  };
  // A fresh form is built under each scale so its layout uses that font size. The member Form is
  // not reused here.
  for (const double scale : kFontScales) {
    SCOPED_TRACE("font x" + std::to_string(scale));
    const TScaledAppFont font(scale);
    TForm1 form(Environment);
    form.Button5->click();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    ShowActive(form);
    TListView& list = *form.ListView3;
    EXPECT_EQ(list.header()->sectionPosition(1) + list.header()->sectionSize(1), list.viewport()->width())
        << "the status column ends where the list does";
    // The text's room in a cell, as the style lays it out.
    const QFontMetrics metrics(list.font());
    // The room is the cell's visual width minus a focus-frame margin plus one pixel on each side.
    // elidedText then gives what would be drawn, and only its start has to match.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Status.toStdString());
      QTreeWidgetItem* row = list.AddItem("Thread # 50");
      row->setText(1, c.Status);
      // The cell is found through the row's model index in column 1, the status column.
      const int room = list.visualRect(list.model()->index(list.indexOfTopLevelItem(row), 1)).width() - 2 * margin;
      const QString shown = metrics.elidedText(c.Status, list.textElideMode(), room);
      EXPECT_TRUE(shown.startsWith(c.Shown)) << "shown: " << shown.toStdString();
    }
  }
}

// Every caption of the window, including those a button takes on, fits its
// control; and no size box's caption runs on into the box after it.
TEST_F(MainWindowLayout, CaptionsFitTheirControlsAtEveryTextSize) {
  // Captions these buttons only show while a task runs; they must fit the same room as the
  // captions the buttons start with.
  const std::pair<const char*, QString> otherCaptions[] = {
      {"Button1", "Stop"}, {"Button3", "Stop Batch"}, {"Button8", "STOP"}};
  for (const double scale : kFontScales) {
    SCOPED_TRACE("font x" + std::to_string(scale));
    const TScaledAppFont font(scale);
    TForm1 form(Environment);
    form.Button5->click();
    ShowActive(form);
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
      if (button->objectName().isEmpty() || button->objectName().startsWith("qt_")) continue;
      SCOPED_TRACE(button->objectName().toStdString());
      QStringList captions{button->text()};
      for (const auto& [name, caption] : otherCaptions)
        if (button->objectName() == name) captions << caption;
      QStyleOptionButton option;
      option.initFrom(button);
      const bool isCheckBox = qobject_cast<QCheckBox*>(button) != nullptr;
      // Check boxes and push buttons leave different content rooms inside their frames, so the
      // style is asked for the matching sub-element.
      const QRect room = button->style()->subElementRect(
          isCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
      for (const QString& caption : captions)
        EXPECT_LE(button->fontMetrics().horizontalAdvance(caption), room.width()) << caption.toStdString();
    }
    for (QLabel* label : form.findChildren<QLabel*>()) {
      SCOPED_TRACE(label->objectName().toStdString());
      // A label's text is split at line breaks, and each line must fit the label's contents width
      // on its own.
      for (const QString& line : label->text().split(u'\n'))
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
    }
    const QList<QCheckBox*> sizes = form.GroupBox1->findChildren<QCheckBox*>();
    ASSERT_EQ(sizes.size(), 10);
    for (QCheckBox* box : sizes) {
      SCOPED_TRACE(box->objectName().toStdString());
      // The one-pixel inset keeps each box off the group box's own border.
      EXPECT_TRUE(form.GroupBox1->rect().adjusted(1, 1, -1, -1).contains(box->geometry())) << "within the frame";
      QStyleOptionButton option;
      option.initFrom(box);
      const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
      // A caption ends at the box's x, plus where its content room starts, plus the text's width.
      // For example, 10 + 20 + 60 = 90; a next box at 95 fails if a character is on average 6
      // wide, since 95 - 90 = 5.
      const int captionEnd = box->x() + room.left() + box->fontMetrics().horizontalAdvance(box->text());
      for (QCheckBox* next : sizes) {
        // Only boxes on the same row and to the right are compared.
        if (next == box || next->y() != box->y() || next->x() < box->x()) continue;
        EXPECT_FALSE(next->geometry().intersects(box->geometry())) << next->objectName().toStdString();
        // At least a character's room between a caption and the next box.
        EXPECT_GE(next->x() - captionEnd, box->fontMetrics().averageCharWidth()) << next->objectName().toStdString();
      }
    }
  }
}

// ---------------------------------------------------------------- pictures

TEST_F(MainWindowLayout, PictureControlsShowTheirPictures) {
  // The expected pixel sizes of each control's picture; Image2 is the banner.
  const std::pair<TImage*, QSize> pictures[] = {
      {Form->Image2, {815, 47}},   {Form->Image3, {24, 24}},    {Form->Image4, {22, 22}},
      {Form->Image5, {128, 128}},  {Form->Image6, {22, 22}},    {Form->Image7, {64, 64}},
      {Form->Image8, {128, 128}},  {Form->Image9, {128, 128}},  {Form->Image10, {22, 22}},
  };
  for (const auto& [control, size] : pictures) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_EQ(control->Picture().size(), size);
    // The banner is an opaque picture; the small ones have transparent edges.
    EXPECT_EQ(control->Picture().hasAlphaChannel(), control != Form->Image2);
  }
  // Image10, hidden at start, must still be sized to its 22 by 22 picture.
  EXPECT_EQ(Form->Image10->size(), QSize(22, 22));
}

TEST_F(MainWindowLayout, ImageListHoldsEightDistinctIcons) {
  // Exactly eight 16 by 16 icons with alpha, each different from every earlier one. Index -1 and
  // index 8 fall outside and must give null icons.
  ASSERT_EQ(Form->ImageList1.Count(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const QImage icon = Form->ImageList1.Picture(i);
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_TRUE(icon.hasAlphaChannel());
    for (int j = 0; j < i; ++j) EXPECT_NE(icon, Form->ImageList1.Picture(j)) << "same as " << j;
  }
  EXPECT_TRUE(Form->ImageList1.Icon(-1).isNull());
  EXPECT_TRUE(Form->ImageList1.Icon(8).isNull());
}

TEST(Artwork, ApplicationIconAndDonatePicture) {
  // The application icon must offer at least these three sizes; other sizes may be present too.
  const QList<QSize> sizes = ApplicationIcon().availableSizes();
  for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
    EXPECT_TRUE(sizes.contains(size)) << size.width();

  const QImage donate = ArtPicture("donate.png");
  EXPECT_EQ(donate.size(), QSize(147, 47));
  // Format_Indexed8 is a palette picture that still carries transparency, as the next line checks.
  EXPECT_EQ(donate.format(), QImage::Format_Indexed8);  // a palette picture
  EXPECT_TRUE(donate.hasAlphaChannel());
}

}  // namespace
}  // namespace ui::testing
