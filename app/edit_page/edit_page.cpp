#include "app/edit_page/edit_page.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>

#include "app/dialogs/message_text.h"
#include "app/dialogs/save_wait.h"
#include "app/dialogs/window_dialogs.h"
#include "app/edit_page/definition_highlighter.h"
#include "app/edit_page/differences_dialog.h"
#include "app/edit_page/editor_find.h"
#include "app/edit_page/editor_font.h"
#include "app/edit_page/editor_text.h"
#include "app/edit_page/replace_dialog.h"
#include "catalogue/text/definition_line.h"
#include "catalogue/text/lines.h"
#include "store/messages/changed_on_disk.h"

namespace marrowick {

namespace {

constexpr char16_t NotOnDiskMark[] = u" \u2014 not saved to disk";

QString Translated(const char* text) { return QCoreApplication::translate("EditPage", text); }

// "P" in "A": an entry named in a question.
std::string EntryName(const UnPacked& entry) {
  return "\"" + entry.UnpackedFile + "\" in \"" + entry.ParentFile + "\"";
}

QString ChangedTextQuestion(const UnPacked& entry) {
  return MessageText("Save the changes to " + EntryName(entry) + "?\n\nIf you do not save them, the changes are lost.");
}

QString NotOnDiskQuestion(const UnPacked& entry) {
  return MessageText(ArchiveKeptMessage(entry) +
                     "\n\nSave it to the archive again? If you do not, the change is lost when Marrowick ends.");
}

// The number of the line that the first of the lines appended next goes to.
int NextAppendedLine(const QTextDocument& document) {
  const int blocks = document.blockCount();
  return document.lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

}  // namespace

EditPage::EditPage(QTabWidget& pages, EditSession& session, WindowDialogs& dialogs, Guard guard)
    : pages_(pages), session_(session), dialogs_(dialogs), guard_(std::move(guard)) {
  Build(pages);
  const auto guarded = [this](auto action) { return [this, action] { guard_(action); }; };
  connect(editSave_, &QPushButton::clicked, this, guarded([this] { SaveClick(); }));
  connect(editCancel_, &QPushButton::clicked, this, guarded([this] { CancelClick(); }));
  connect(editMemo_, &QPlainTextEdit::textChanged, this, guarded([this] { MemoChange(); }));
  connect(editFind_, &QLineEdit::returnPressed, this, guarded([this] { Find(false); }));
  connect(editFindNext_, &QToolButton::clicked, this, guarded([this] { Find(false); }));
  connect(editFindPrevious_, &QToolButton::clicked, this, guarded([this] { Find(true); }));
  // The page's own keys belong to the page, so that other parts of the window can give
  // the same keys other work.
  const auto onKey = [this, &guarded](const QKeySequence& key, auto action) {
    auto* shortcut = new QShortcut(key, editSheet_);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, guarded(action));
  };
  onKey(QKeySequence(Qt::Key_Escape), [this] { Escape(); });
  onKey(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { ShowFindBar(); });
  onKey(QKeySequence(Qt::Key_F3), [this] { Find(false); });
  onKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { Find(true); });
  onKey(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ShowReplace(); });
}

void EditPage::Build(QTabWidget& pages) {
  editSheet_ = new QWidget(&pages);
  editSheet_->setObjectName("EditSheet");
  pages.addTab(editSheet_, Translated("Edit Page"));
  pages.setTabVisible(pages.indexOf(editSheet_), false);

  editSheetLabel_ = new QLabel(Translated("FileName : "), editSheet_);
  editSheetLabel_->setObjectName("EditSheetLabel");
  // Wide enough for a long path after the caption; the sheet cuts off the rest.
  editSheetLabel_->setGeometry(4, 4, 4096, editSheetLabel_->sizeHint().height());

  editMemo_ = new LineNumberedEditor(editSheet_);
  editMemo_->setObjectName("EditMemo");
  editMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editMemo_->setTabChangesFocus(false);
  // Definitions line up by tabs: a font whose characters all have one width, with a
  // tab stop every four characters.
  editMemo_->setFont(EditorFont());
  editMemo_->setTabStopDistance(4 * QFontMetricsF(editMemo_->font()).horizontalAdvance(u' '));
  new DefinitionHighlighter(editMemo_->document(), editMemo_->palette());
  editMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editMemo_->setGeometry(0, 24, 538, 249);

  editSave_ = new QPushButton(editSheet_);
  editSave_->setObjectName("EditSave");
  editSave_->setGeometry(184, 292, 75, 25);
  ShowState();
  editCancel_ = new QPushButton(editSheet_);
  editCancel_->setObjectName("EditCancel");
  editCancel_->setGeometry(279, 292, 75, 25);
  ShowState();
  BuildFindBar();
}

void EditPage::BuildFindBar() {
  editFindBar_ = new QWidget(editSheet_);
  editFindBar_->setObjectName("EditFindBar");
  auto* layout = new QHBoxLayout(editFindBar_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  editFind_ = new QLineEdit(editFindBar_);
  editFind_->setObjectName("EditFind");
  editFind_->setPlaceholderText(Translated("Find"));
  editFind_->setClearButtonEnabled(true);
  editFindPrevious_ = new QToolButton(editFindBar_);
  editFindPrevious_->setObjectName("EditFindPrevious");
  editFindPrevious_->setArrowType(Qt::UpArrow);
  editFindPrevious_->setToolTip(Translated("Find the previous place (Shift+F3)"));
  editFindNext_ = new QToolButton(editFindBar_);
  editFindNext_->setObjectName("EditFindNext");
  editFindNext_->setArrowType(Qt::DownArrow);
  editFindNext_->setToolTip(Translated("Find the next place (F3)"));
  layout->addWidget(editFind_, 1);
  layout->addWidget(editFindPrevious_);
  layout->addWidget(editFindNext_);
  // Right of the buttons, its right edge on the editor's; the window keeps it there.
  editFindBar_->setGeometry(editMemo_->geometry().right() + 1 - FindBarWidth, editSave_->y(), FindBarWidth,
                            editSave_->height());
  editFindBar_->hide();
}

bool EditPage::Shown() const { return pages_.currentWidget() == editSheet_; }

void EditPage::ShowState() {
  const EditPageState page = session_.Page();
  editSave_->setText(ButtonSaves(page) ? Translated("Save") : Translated("Edit"));
  editSave_->setToolTip(ButtonSaves(page) ? Translated("Writes the text into its archive (Ctrl+S)")
                                          : Translated("Unlocks the text, to change it"));
  // Locked, nothing typed is given up: the button only goes back to the tables.
  if (editCancel_ != nullptr) {
    const bool saves = ButtonSaves(page);
    editCancel_->setText(saves ? Translated("Cancel") : Translated("Back"));
    editCancel_->setToolTip(saves ? Translated("Back to the tables, without saving (Esc)")
                                  : Translated("Back to the tables (Esc)"));
  }
  // Locked, the text stays in its normal colour, on the background of a field that
  // cannot be changed, and can still be selected, copied and searched from the keys.
  const bool locked = page == EditPageState::Locked;
  editMemo_->setReadOnly(locked);
  if (locked) editMemo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QPalette palette = editMemo_->palette();
  palette.setColor(QPalette::Base, editSheet_->palette().color(locked ? QPalette::Window : QPalette::Base));
  editMemo_->setPalette(palette);
}

void EditPage::ShowLabel() {
  const UnPacked* entry = session_.EditEntry();
  if (entry == nullptr) return;
  QString text = MessageText("FileName : " + entry->UnpackedFile + " in " + entry->ParentFile);
  if (session_.IsNotOnDisk(*entry)) text += QString::fromUtf16(NotOnDiskMark);
  editSheetLabel_->setText(text);
}

void EditPage::OpenDefinition(ReportView& view, UnPacked& entry, int section, int line) {
  // Split before anything changes: when the entry holds a line too long to show,
  // the error ends the opening with the page and its session as they were.
  const LineList lines = SplitLines(entry, false);

  session_.Open(entry, view, section);
  returnPage_ = pages_.currentWidget();
  ShowLabel();
  pages_.setTabVisible(pages_.indexOf(editSheet_), true);
  const int firstLine = NextAppendedLine(*editMemo_->document());
  AppendEditorLines(*editMemo_, lines);
  pages_.setCurrentWidget(editSheet_);
  emit ListSheetsShown(false);
  PlaceCursor(entry, section, line, firstLine);
  // The line at fault of a problem shows tinted; a definition opened from its row has none.
  editMemo_->MarkLine(line >= 0 ? firstLine + line : -1);
}

bool EditPage::OpenInstead(ReportView& view, UnPacked& entry, int section, int line) {
  if (Shown() && session_.EditEntry() == &entry && !HoldsWeightList(session_.Page())) {
    // The text stays as it is, typed or not; only the cursor moves.
    PlaceCursor(entry, section, line, 0);
    return true;
  }
  if (Shown()) {
    CancelClick();  // asks about a changed text, as Cancel does
    if (Shown()) return false;
  }
  OpenDefinition(view, entry, section, line);
  return true;
}

void EditPage::PlaceCursor(const UnPacked& entry, int section, int line, int firstLine) {
  // The cursor goes to the line asked for, else to the row's own definition (a
  // section's header line). The definition's header line goes to the top of the editor,
  // so that the section shown is the one chosen, unless that would put the cursor's
  // line out of sight below.
  const int headerLine = firstLine + std::max(0, DefinitionLine(entry, section, {}));
  if (line < 0) line = headerLine - firstLine;
  const int shownLine = firstLine + std::max(0, line);
  const QTextBlock block = editMemo_->document()->findBlockByNumber(shownLine);
  if (block.isValid()) {
    editMemo_->setTextCursor(QTextCursor(block));
    const int visibleLines = std::max(1, editMemo_->viewport()->height() / editMemo_->fontMetrics().lineSpacing());
    const bool headerKeepsItInSight = headerLine <= shownLine && shownLine - headerLine < visibleLines - 1;
    editMemo_->verticalScrollBar()->setValue(headerKeepsItInSight ? headerLine : shownLine - visibleLines / 3);
  }
  editMemo_->setFocus();
}

void EditPage::ShowWeightList(const LineList& lines) {
  editMemo_->clear();
  AppendEditorLines(*editMemo_, lines);
  session_.ShowWeightList();
  pages_.setTabVisible(pages_.indexOf(editSheet_), true);
  ShowState();
}

// Closes the page: locked and empty, its tab hidden, the list tabs back, the sheet it
// was opened from active again, and the edited definition's row chosen there.
void EditPage::Leave() {
  session_.Leave();
  ShowState();
  editMemo_->clear();
  editMemo_->MarkLine(-1);
  // The list tabs come back before the page's own tab goes, so that the tab row is
  // never left without a tab to show.
  emit ListSheetsShown(true);
  if (returnPage_ != nullptr) pages_.setCurrentWidget(returnPage_);
  pages_.setTabVisible(pages_.indexOf(editSheet_), false);
  if (session_.EditEntry() != nullptr && session_.EditView() != nullptr) {
    emit Left(*session_.EditView(), *session_.EditEntry(), session_.EditSection());
  }
}

void EditPage::SaveClick() {
  if (!ButtonSaves(session_.Page())) {
    session_.Unlock();
    ShowState();
    editMemo_->setFocus();
    return;
  }
  Save();
}

bool EditPage::Save() {
  LineList lines;
  if (session_.MemoChanged() && !HoldsWeightList(session_.Page())) {
    EditorBytes text = EditorLines(*editMemo_->document());
    if (text.Refused) {
      dialogs_.ShowMessage(editSheet_->window(), RefusalMessage(*text.Refused));
      return false;
    }
    lines = std::move(text.Lines);
  }
  UnPacked* entry = session_.EditEntry();
  SaveWait wait(editSheet_->window(), entry != nullptr ? entry->ParentFile : std::string());
  const bool done = FinishSave(session_.Save(lines, wait.Options()), wait);
  // The tables may change with the save, whether or not it reached the archive.
  guard_([this] { emit TablesChanged(); });
  return done;
}

bool EditPage::FinishSave(EditSaveResult result, SaveWait& wait) {
  QWidget* window = editSheet_->window();
  for (;;) {
    emit NotOnDiskChanged();
    ShowLabel();
    switch (result.outcome.kind) {
      case EditSaveOutcome::Left: Leave(); return true;
      case EditSaveOutcome::Refused: dialogs_.ShowMessage(window, MessageText(result.outcome.sentence)); return false;
      case EditSaveOutcome::Saved:
      case EditSaveOutcome::NotWritten:
        if (result.outcome == EditSaveOutcome::Saved && session_.EditEntry() != nullptr)
          emit EntrySaved(*session_.EditEntry(), result.OtherWriter);
        Leave();
        // One message says everything there is to say about the save.
        if (!result.outcome.sentence.empty()) dialogs_.ShowMessage(window, MessageText(result.outcome.sentence));
        return result.outcome == EditSaveOutcome::Saved;
      case EditSaveOutcome::ChangedOnDisk: break;
    }
    UnPacked& entry = *session_.EditEntry();
    const QString question =
        MessageText(ChangedOnDiskText(entry.UnpackedFile, std::filesystem::path(entry.ParentFile).filename().string()));
    const TextChangedOnDisk disk = result.OnDisk.value_or(TextChangedOnDisk{&entry, false, {}});
    const auto showDifferences = [this, &entry, &disk] { guard_([&] { ShowDifferences(entry, disk); }); };
    switch (dialogs_.AskAboutChangeOnDisk(window, question, showDifferences)) {
      case ChangedOnDiskAnswer::Overwrite: result = session_.Overwrite(entry, wait.Options()); continue;
      case ChangedOnDiskAnswer::Reload: ReloadAfterChangeOnDisk(entry); return false;
      case ChangedOnDiskAnswer::Cancel:
        // The text stays on the page, open to change; the entry waits, marked.
        return false;
    }
  }
}

void EditPage::ShowDifferences(const UnPacked& entry, const TextChangedOnDisk& disk) {
  UnPacked onDisk;
  onDisk.UnpackedFile = entry.UnpackedFile;
  onDisk.ParentFile = entry.ParentFile;
  onDisk.Data = disk.DiskText;
  onDisk.PFileSize = static_cast<std::int32_t>(disk.DiskText.size());
  // The page's text as the save stored it in the entry.
  DifferencesDialog dialog(SplitLines(onDisk, false), SplitLines(entry, false), editSheet_->window());
  dialogs_.RunDialog(dialog);
}

void EditPage::ReloadAfterChangeOnDisk(UnPacked& entry) {
  // The typed text is not lost: it stays on the clipboard to paste where it is wanted.
  QApplication::clipboard()->setText(editMemo_->toPlainText());
  const std::string archive = entry.ParentFile;
  if (!MayDropUnsavedOf(archive, &entry)) return;
  if (!reload_ || !reload_({archive})) return;
  UnPacked* reloaded = session_.EditEntry();
  if (reloaded == nullptr || session_.EditView() == nullptr) return;
  // The page shows the entry as the disk now holds it, locked.
  ReportView& view = *session_.EditView();
  const int section = session_.EditSection();
  QWidget* returnPage = returnPage_;
  session_.Leave();
  editMemo_->clear();
  ShowState();
  OpenDefinition(view, *reloaded, section, -1);
  returnPage_ = returnPage;
  dialogs_.ShowMessage(editSheet_->window(),
                       Translated("The page now shows the text on disk. The text you typed is on the clipboard."));
}

bool EditPage::TextChanged() {
  if (session_.Page() != EditPageState::Editing || !session_.MemoChanged() || session_.EditEntry() == nullptr) {
    return false;
  }
  const EditorBytes text = EditorLines(*editMemo_->document());
  if (text.Refused) return true;
  return session_.HoldsUnsavedText(text.Lines);
}

void EditPage::CancelClick() {
  if (TextChanged()) {
    switch (dialogs_.AskToSave(editSheet_->window(), ChangedTextQuestion(*session_.EditEntry()))) {
      case SaveAnswer::Save: Save(); return;
      case SaveAnswer::Cancel: return;
      case SaveAnswer::Discard: break;
    }
  }
  Leave();
  session_.Forget();
}

bool EditPage::AskAboutNotOnDisk(const std::vector<UnPacked*>& entries) {
  QWidget* window = editSheet_->window();
  for (UnPacked* entry : entries) {
    switch (dialogs_.AskToSave(window, NotOnDiskQuestion(*entry))) {
      case SaveAnswer::Save: {
        SaveWait wait(window, entry->ParentFile);
        const EditSaveResult result = session_.WriteAgain(*entry, wait.Options());
        emit NotOnDiskChanged();
        ShowLabel();
        if (result.outcome == EditSaveOutcome::Saved) {
          emit EntrySaved(*entry, result.OtherWriter);
          break;
        }
        if (result.outcome == EditSaveOutcome::ChangedOnDisk) {
          dialogs_.ShowMessage(window, MessageText(ChangedOnDiskText(entry->UnpackedFile, entry->ParentFile) +
                                                   " Nothing was written."));
        } else if (!result.outcome.sentence.empty()) {
          dialogs_.ShowMessage(window, MessageText(result.outcome.sentence));
        }
        return false;
      }
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  return true;
}

bool EditPage::MayClose() {
  if (TextChanged()) {
    switch (dialogs_.AskToSave(editSheet_->window(), ChangedTextQuestion(*session_.EditEntry()))) {
      case SaveAnswer::Save:
        if (!Save()) return false;
        break;
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  // Entries kept only in memory: their change would end with the program.
  return AskAboutNotOnDisk(session_.NotOnDisk());
}

bool EditPage::MayDropUnsavedOf(const std::string& archive, const UnPacked* dropped) {
  UnPacked* shown = session_.EditEntry();
  if (shown != nullptr && shown != dropped && shown->ParentFile == archive && TextChanged()) {
    switch (dialogs_.AskToSave(editSheet_->window(), ChangedTextQuestion(*shown))) {
      case SaveAnswer::Save:
        if (!Save()) return false;
        break;
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  std::vector<UnPacked*> waiting = session_.NotOnDiskOf(archive);
  std::erase(waiting, dropped);
  return AskAboutNotOnDisk(waiting);
}

void EditPage::FollowMoves(const EntryMoves& moves) {
  session_.FollowMoves(moves);
  // An open page whose entry went is closed.
  if (session_.EditEntry() == nullptr && Shown()) Leave();
  emit NotOnDiskChanged();
  ShowLabel();
}

void EditPage::Escape() {
  if (editFindBar_->isVisible() && editFindBar_->isAncestorOf(QApplication::focusWidget())) {
    editFindBar_->hide();
    editMemo_->setFocus();
    return;
  }
  CancelClick();
}

void EditPage::ShowFindBar() {
  editFindBar_->show();
  editFind_->setFocus();
  editFind_->selectAll();
}

void EditPage::ShowReplace() {
  ReplaceDialog dialog(*editMemo_, editFind_->text(), editSheet_->window());
  dialogs_.RunDialog(dialog);
  // What the dialog found is found again with F3.
  editFind_->setText(dialog.FindText().text());
  editMemo_->setFocus();
}

void EditPage::Find(bool backward) {
  if (editFind_->text().isEmpty()) {
    ShowFindBar();
    return;
  }
  const bool found = FindInEditor(*editMemo_, editFind_->text(), backward);
  // A find text with no match shows on a tinted field.
  QPalette palette = editFind_->palette();
  palette.setColor(QPalette::Base, found ? editSheet_->palette().color(QPalette::Base) : QColor(0xFF, 0xD6, 0xD6));
  palette.setColor(QPalette::Text, found ? editSheet_->palette().color(QPalette::Text) : QColor(Qt::black));
  editFind_->setPalette(palette);
}

}  // namespace marrowick
