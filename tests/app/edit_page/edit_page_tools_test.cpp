// What the Edit Page offers beside the text: the lines' numbers in a margin, the line
// at fault of a problem tinted, Find and Replace (Ctrl+R) with Replace all in the file,
// and buttons that say what they do, locked or not. Runs on the offscreen platform
// against an archive written by the test; the dialog's controls are found by caption.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>

#include "app/edit_page/line_numbered_editor.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Two weapons in one file with comments, keys in other cases, a Latin-1 byte and a
// reference to a weapon that no archive defines; LF line ends.
const std::string GunsText =
    "// Velari guns\n"
    "[VEL_PULSE] // the short one\n"
    "{\n"
    "\tID=1;\n"
    "\tname=Pulse \xE9"
    "clair;\n"
    "\tRANGE=400; /* was 380 */\n"
    "}\n"
    "[VEL_LANCE]{\n"
    "\tID=2; range=1150;\n"
    "}\n";

std::vector<FixtureEntry> Mod() {
  return {{"weapons\\VELGUNS.TDF", GunsText},
          {"units\\VELSCOUT.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}, {"Weapon1", "VEL_GONE"}})}};
}

QString Shown(QString caption) { return caption.remove(u'&'); }

QPushButton* Button(const QWidget& parent, const QString& caption) {
  for (QPushButton* button : parent.findChildren<QPushButton*>()) {
    if (Shown(button->text()) == caption) return button;
  }
  qFatal("no button %s", qPrintable(caption));
}

// The field that the label captioned caption names.
QLineEdit* Field(const QWidget& parent, const QString& caption) {
  for (const QLabel* label : parent.findChildren<QLabel*>()) {
    if (Shown(label->text()) == caption) return qobject_cast<QLineEdit*>(label->buddy());
  }
  qFatal("no field %s", qPrintable(caption));
}

}  // namespace

class EditPageToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { fixture_.reset(); }
  void buttonsSayWhatTheyDo();
  void linesAreNumberedInAMargin();
  void lineAtFaultIsTinted();
  void replaceAllChangesEveryPlaceInOneStep_data();
  void replaceAllChangesEveryPlaceInOneStep();
  void lockedPageOnlyFinds();

 private:
  void OpenGuns();
  QPlainTextEdit& Memo() const { return *fixture_->Controls.EditMemo; }
  std::unique_ptr<FormFixture> fixture_;
};

void EditPageToolsTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  fixture_->PickAndOpen({fixture_->Archive("mod.ufo", Mod())});
  fixture_->Form->show();
  QVERIFY(QTest::qWaitForWindowExposed(fixture_->Form.get()));
}

void EditPageToolsTest::OpenGuns() {
  QTableView* weapons = fixture_->Controls.WeaponView;
  fixture_->Controls.MainPanelControl->setCurrentWidget(fixture_->Controls.WeaponSheet);
  weapons->setFocus();
  weapons->selectRow(0);
  QTest::keyClick(weapons, Qt::Key_Return);
  QCOMPARE(fixture_->Controls.MainPanelControl->currentWidget(), fixture_->Controls.EditSheet);
}

void EditPageToolsTest::buttonsSayWhatTheyDo() {
  OpenGuns();
  const Ui& ui = fixture_->Controls;
  QCOMPARE(ui.EditSave->text(), QString("Edit"));
  QCOMPARE(ui.EditCancel->text(), QString("Back"));
  QVERIFY(!ui.EditCancel->toolTip().isEmpty());
  ui.EditSave->click();
  QCOMPARE(ui.EditSave->text(), QString("Save"));
  QCOMPARE(ui.EditCancel->text(), QString("Cancel"));
  ui.EditCancel->click();
  QCOMPARE(ui.EditCancel->text(), QString("Back"));
}

void EditPageToolsTest::linesAreNumberedInAMargin() {
  OpenGuns();
  auto& editor = static_cast<LineNumberedEditor&>(Memo());
  QWidget* numbers = editor.Numbers();
  QVERIFY(numbers->isVisible());
  // The text starts right of the margin, and the margin shows its numbers.
  QVERIFY(editor.viewport()->geometry().left() >= numbers->geometry().right());
  QVERIFY(numbers->width() >= editor.fontMetrics().horizontalAdvance("10"));
  const QImage margin = numbers->grab().toImage();
  bool drawn = false;
  for (int y = 0; y < margin.height() && !drawn; ++y) {
    for (int x = 0; x < margin.width() && !drawn; ++x) drawn = margin.pixel(x, y) != margin.pixel(0, 0);
  }
  QVERIFY(drawn);
}

void EditPageToolsTest::lineAtFaultIsTinted() {
  const Ui& ui = fixture_->Controls;
  ui.MainPanelControl->setCurrentWidget(ui.ProblemSheet);
  ui.ProblemView->selectRow(0);
  fixture_->Form->ProblemViewDblClick();
  QCOMPARE(ui.MainPanelControl->currentWidget(), ui.EditSheet);
  const QTextBlock block = Memo().textCursor().block();
  QVERIFY2(block.text().contains("VEL_GONE"), qPrintable(block.text()));
  // The line's far right, past its text, is tinted; the line above is not.
  const QRect line = Memo().cursorRect(QTextCursor(block));
  const QImage picture = Memo().viewport()->grab().toImage();
  const int x = Memo().viewport()->width() - 5;
  const QColor tinted = picture.pixelColor(x, line.center().y());
  const QColor plain = picture.pixelColor(x, line.center().y() - line.height());
  QVERIFY2(tinted != plain, qPrintable(tinted.name()));
  // Opened from its row, the same file has no line tinted.
  Memo().setFocus();
  QTest::keyClick(&Memo(), Qt::Key_Escape);
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  ui.UnitView->setFocus();
  ui.UnitView->selectRow(0);
  QTest::keyClick(ui.UnitView, Qt::Key_Return);
  const QImage again = Memo().viewport()->grab().toImage();
  QCOMPARE(again.pixelColor(x, line.center().y()), plain);
}

void EditPageToolsTest::replaceAllChangesEveryPlaceInOneStep_data() {
  QTest::addColumn<QString>("find");
  QTest::addColumn<QString>("replacement");
  QTest::addColumn<QString>("outcome");
  QTest::addColumn<std::string>("text");
  QTest::newRow("letter case aside") << "range"
                                     << "Reach"
                                     << "Replaced 2 places."
                                     << Replaced(Replaced(GunsText, "RANGE=400", "Reach=400"), "range=1150",
                                                 "Reach=1150");
  QTest::newRow("a replacement that holds the text")
      << "ID"
      << "IDX"
      << "Replaced 2 places." << Replaced(Replaced(GunsText, "ID=1", "IDX=1"), "ID=2", "IDX=2");
  QTest::newRow("nowhere") << "VEL_BOMB"
                           << "VEL_X"
                           << "Not found." << GunsText;
}

void EditPageToolsTest::replaceAllChangesEveryPlaceInOneStep() {
  QFETCH(QString, find);
  QFETCH(QString, replacement);
  QFETCH(QString, outcome);
  QFETCH(std::string, text);
  OpenGuns();
  fixture_->Controls.EditSave->click();  // "Edit"
  const QString before = Memo().toPlainText();
  QString said;
  fixture_->Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    Field(dialog, "Find:")->setText(find);
    Field(dialog, "Replace with:")->setText(replacement);
    Button(dialog, "Replace all")->click();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->buddy() == nullptr && !label->text().isEmpty()) said = label->text();
    }
    return false;
  });
  QTest::keyClick(&Memo(), Qt::Key_R, Qt::ControlModifier);
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"ReplaceDialog"});
  QCOMPARE(said, outcome);
  const QString expected = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  QCOMPARE(Memo().toPlainText(), expected);
  if (expected == before) return;
  // One Ctrl+Z takes the whole replace back, and Ctrl+Shift+Z makes it again.
  QTest::keyClick(&Memo(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Memo().toPlainText(), before);
  QTest::keyClick(&Memo(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(Memo().toPlainText(), expected);
  // Saved, the file holds exactly those places changed, its LF line ends and Latin-1 byte kept.
  fixture_->Controls.EditSave->click();  // "Save"
  QVERIFY2(fixture_->Dialogs.Messages.isEmpty(), qPrintable(fixture_->Dialogs.Messages.join('\n')));
  std::string saved;
  for (const FixtureEntry& entry : fixtures::ReadArchive(fixture_->PathOf("mod.ufo").toStdString())) {
    if (entry.Path == "weapons\\VELGUNS.TDF") saved = entry.Bytes;
  }
  QCOMPARE(saved, text);
}

void EditPageToolsTest::lockedPageOnlyFinds() {
  OpenGuns();
  const QString before = Memo().toPlainText();
  bool replaceOffered = true;
  QString found;
  fixture_->Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    replaceOffered = Button(dialog, "Replace all")->isEnabled() || Button(dialog, "Replace")->isEnabled();
    Field(dialog, "Find:")->setText("lance");
    Button(dialog, "Find next")->click();
    found = Memo().textCursor().selectedText();
    return false;
  });
  QTest::keyClick(&Memo(), Qt::Key_R, Qt::ControlModifier);
  QVERIFY(!replaceOffered);
  QCOMPARE(found, QString("LANCE"));
  QCOMPARE(Memo().toPlainText(), before);
}

QTEST_MAIN(EditPageToolsTest)
#include "edit_page_tools_test.moc"
