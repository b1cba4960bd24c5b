// The Edit Page's handlers: opening a row as text, leaving, saving, the questions that
// keep a changed text from being lost, and the two commands the menu does not show.
#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>

#include "app/edit_state.h"
#include "app/editor_text.h"
#include "app/main_form.h"
#include "app/message_text.h"
#include "app/shown_table.h"
#include "app/window_dialogs.h"
#include "catalogue/definition_line.h"
#include "catalogue/editing.h"
#include "catalogue/lines.h"
#include "store/errors.h"
#include "store/process_archive.h"
#include "store/write_back.h"

namespace marrowick {
namespace {

// The hidden extract command's fixed destination. The store reads "\" as a folder
// separator, so elsewhere than on Windows this is the folder c:/temp/3/ below the
// current directory.
constexpr const char* ExtractFolder = "c:\\temp\\3\\";

constexpr char16_t NotOnDiskMark[] = u" \u2014 not saved to disk";

void SetTabShown(QTabWidget& pages, QWidget* sheet, bool shown) {
  pages.setTabVisible(pages.indexOf(sheet), shown);
}

// The list sheets' tabs, in the order the page shows or hides them.
void SetListTabsShown(TMainForm& form, bool shown) {
  for (QWidget* sheet :
       {form.UnitSheet, form.WeaponSheet, form.CorpseSheet, form.DownloadSheet, form.ProblemSheet})
    SetTabShown(*form.MainPanelControl, sheet, shown);
}

void ShowMessage(TMainForm& form, const QString& text) {
  form.Dialogs().ShowMessage(&form, text);
}

// "P" in "A": an entry named in a question.
std::string EntryName(const UnPacked& entry) {
  return "\"" + entry.UnpackedFile + "\" in \"" + entry.ParentFile + "\"";
}

QString ChangedTextQuestion(const UnPacked& entry) {
  return MessageText("Save the changes to " + EntryName(entry) +
                     "?\n\nIf you do not save them, the changes are lost.");
}

QString NotOnDiskQuestion(const UnPacked& entry) {
  return MessageText(ArchiveKeptMessage(entry) +
                     "\n\nSave it to the archive again? If you do not, the change is lost when "
                     "Marrowick ends.");
}

// The number of the line that the first of the lines appended next goes to.
int NextAppendedLine(const QTextDocument& document) {
  const int blocks = document.blockCount();
  return document.lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

}  // namespace

EditState& TMainForm::Edit() {
  if (!editState_) editState_ = std::make_shared<EditState>();
  return *editState_;
}

void TMainForm::ShowEditState() {
  const EditPageState page = Edit().Page;
  EditSave->setText(ButtonSaves(page) ? tr("Save") : tr("Edit"));
  // Locked, the text stays in its normal colour, on the background of a field that
  // cannot be changed, and can still be selected, copied and searched from the keys.
  const bool locked = page == EditPageState::Locked;
  EditMemo->setReadOnly(locked);
  if (locked) {
    EditMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  QPalette palette = EditMemo->palette();
  palette.setColor(QPalette::Base, EditSheet->palette().color(locked ? QPalette::Window : QPalette::Base));
  EditMemo->setPalette(palette);
}

void TMainForm::ShowEditLabel() {
  const UnPacked* entry = Edit().EditEntry;
  if (entry == nullptr) return;
  QString text = MessageText("FileName : " + entry->UnpackedFile + " in " + entry->ParentFile);
  if (NotOnDisk(*entry)) text += QString::fromUtf16(NotOnDiskMark);
  EditSheetLabel->setText(text);
}

bool TMainForm::NotOnDisk(const UnPacked& entry) {
  const std::vector<UnPacked*>& entries = Edit().NotOnDisk;
  return std::find(entries.begin(), entries.end(), &entry) != entries.end();
}

void TMainForm::SetOnDisk(UnPacked& entry, bool written) {
  std::vector<UnPacked*>& entries = Edit().NotOnDisk;
  std::erase(entries, &entry);
  if (!written) entries.push_back(&entry);
  ShowTitle();
  ShowEditLabel();
}

void TMainForm::ShowTitle() {
  const QString title = QStringLiteral("Veldrane Unit");
  setWindowTitle(Edit().NotOnDisk.empty() ? title : title + QString::fromUtf16(NotOnDiskMark));
}

void TMainForm::OpenEditor(QTableView* view) {
  ShownTable* table = TableOf(view);
  ReportRow* row = table != nullptr ? table->CurrentRow() : nullptr;
  if (row == nullptr || row->Data == nullptr) return;
  OpenDefinition(table->Report(), *row->Data, row->Section, -1);
}

void TMainForm::OpenDefinition(ReportView& view, UnPacked& entry, int section, int line) {
  // Split before anything changes: when the entry holds a line too long to show,
  // the error ends the opening with the page and the edit state as they were.
  const LineList lines = SplitLines(entry, false);

  EditState& edit = Edit();
  edit.EditEntry = &entry;
  edit.EditSection = section;
  edit.ReturnPage = MainPanelControl->currentWidget();
  ShowEditLabel();
  SetTabShown(*MainPanelControl, EditSheet, true);
  const int firstLine = NextAppendedLine(*EditMemo->document());
  AppendEditorLines(*EditMemo, lines);
  MainPanelControl->setCurrentWidget(EditSheet);
  edit.EditView = &view;
  SetListTabsShown(*this, false);

  // The cursor goes to the line asked for, else to the row's own definition (a
  // section's header line), and that line to the top of the editor, so that the
  // section shown is the one chosen.
  if (line < 0) line = DefinitionLine(entry, section, {});
  const int shownLine = firstLine + std::max(0, line);
  const QTextBlock block = EditMemo->document()->findBlockByNumber(shownLine);
  if (block.isValid()) {
    EditMemo->setTextCursor(QTextCursor(block));
    EditMemo->verticalScrollBar()->setValue(shownLine);
  }
  EditMemo->setFocus();
}

void TMainForm::UnitViewDblClick() {
  OpenEditor(UnitView);
  Edit().EditTable = &workspace_.UnitFiles;
  Edit().EditMode = false;
}

void TMainForm::WeaponViewDblClick() {
  OpenEditor(WeaponView);
  Edit().EditTable = &workspace_.WeaponFiles;
  Edit().EditMode = true;
}

void TMainForm::DownloadViewDblClick() {
  OpenEditor(DownloadView);
  Edit().EditTable = &workspace_.DownloadFiles;
  Edit().EditMode = true;
}

void TMainForm::CorpseViewDblClick() {
  OpenEditor(CorpseView);
  Edit().EditTable = &workspace_.CorpseFiles;
  Edit().EditMode = true;
}

// Closes the page: locked and empty, its tab hidden, the list tabs back, the sheet it
// was opened from active again, and the edited definition's row chosen there.
void TMainForm::LeaveEditPage() {
  EditState& edit = Edit();
  edit.Page = EditPageState::Locked;
  ShowEditState();
  EditMemo->clear();
  // The list tabs come back before the page's own tab goes, so that the tab row is
  // never left without a tab to show.
  SetListTabsShown(*this, true);
  if (edit.ReturnPage != nullptr) MainPanelControl->setCurrentWidget(edit.ReturnPage);
  SetTabShown(*MainPanelControl, EditSheet, false);
  SelectEditedRow();
  // Back on the Problems tab, the keys go to its list.
  if (MainPanelControl->currentWidget() == ProblemSheet && ProblemView->isVisible()) ProblemView->setFocus();
}

void TMainForm::SelectEditedRow() {
  const EditState& edit = Edit();
  QTableView* view = ViewShowing(edit.EditView);
  ShownTable* table = TableOf(view);
  if (edit.EditEntry == nullptr || table == nullptr) return;
  // The row of the same section of the entry; else (the section is gone) its first row.
  const ReportView& report = *edit.EditView;
  int found = -1;
  for (int i = 0; i < report.RowCount(); ++i) {
    const ReportRow& row = report.Row(i);
    if (row.Data != edit.EditEntry) continue;
    if (found < 0) found = i;
    if (row.Section == edit.EditSection) {
      found = i;
      break;
    }
  }
  // A row that the table's filter hides stays unchosen.
  if (found < 0 || !table->SelectReportRow(found)) return;
  if (view->isVisible()) view->setFocus();
}

void TMainForm::EditSaveClick() {
  EditState& edit = Edit();
  if (!ButtonSaves(edit.Page)) {
    edit.Page = HoldsWeightList(edit.Page) ? EditPageState::WeightListEditing : EditPageState::Editing;
    ShowEditState();
    edit.MemoChanged = false;
    EditMemo->setFocus();
    return;
  }
  SaveOpenEdit();
}

bool TMainForm::SaveOpenEdit() {
  EditState& edit = Edit();
  if (HoldsWeightList(edit.Page)) {
    if (edit.MemoChanged) {
      ShowMessage(*this, QStringLiteral(
                             "The Edit Page holds the weight list, which is not saved into any "
                             "file. Nothing was saved; press \"Cancel\" to close the page."));
      return false;
    }
    LeaveEditPage();
    return true;
  }
  UnPacked* entry = edit.EditEntry;
  // Without an opened entry there is nothing to store into: the page is just left. An
  // unchanged text is stored only when its archive still lacks it.
  if (entry == nullptr || edit.EditView == nullptr || edit.EditTable == nullptr ||
      (!edit.MemoChanged && !NotOnDisk(*entry))) {
    LeaveEditPage();
    return true;
  }

  // The tables may change with the save, whether or not it reaches the archive.
  const auto checkAgain = qScopeGuard([this] { Guarded([this] { ShowProblems(); }); });
  bool written = false;
  if (edit.MemoChanged) {
    const EditorBytes text = EditorLines(*EditMemo->document());
    if (text.Refused) {
      ShowMessage(*this, RefusalMessage(*text.Refused));
      return false;
    }
    SaveProgress progress;
    try {
      SaveEdit({*entry, *edit.EditView, *edit.EditTable, edit.EditMode, workspace_.HeldBackFor(*edit.EditView)},
               text.Lines, progress);
    } catch (const std::exception& error) {
      if (!progress.Stored) throw;  // nothing changed; the guard shows the error
      // The entry holds the new text, the archive the old: say both, and keep the
      // page open so that the user can save again.
      SetOnDisk(*entry, false);
      ShowMessage(*this, MessageText(ErrorText(error) + "\n\n" + ArchiveKeptMessage(*entry)));
      return false;
    }
    written = progress.ArchiveWritten;
    if (!progress.RowsProblem.empty()) {
      ShowMessage(*this, MessageText(progress.RowsProblem + "\nThe text was stored, but the tables do not list it."));
    }
  } else {
    written = WriteBack(*entry);
  }
  SetOnDisk(*entry, written);
  LeaveEditPage();
  if (!written) {
    ShowMessage(*this, MessageText(ArchiveKeptMessage(*entry)));
    return false;
  }
  return true;
}

bool TMainForm::EditTextChanged() {
  const EditState& edit = Edit();
  if (edit.Page != EditPageState::Editing || !edit.MemoChanged || edit.EditEntry == nullptr) {
    return false;
  }
  // Lines, not bytes: a file whose last line lacks its CR LF reads back as the same
  // lines, and is no change.
  const EditorBytes text = EditorLines(*EditMemo->document());
  if (text.Refused) return true;
  try {
    return text.Lines != SplitLines(*edit.EditEntry, false);
  } catch (const RangeError&) {
    // The entry holds a line too long to split: what a save of this text stored.
    return SavedBytes(text.Lines) != edit.EditEntry->Data;
  }
}

void TMainForm::EditCancelClick() {
  if (EditTextChanged()) {
    switch (dialogs_.AskToSave(this, ChangedTextQuestion(*Edit().EditEntry))) {
      case SaveAnswer::Save: SaveOpenEdit(); return;
      case SaveAnswer::Cancel: return;
      case SaveAnswer::Discard: break;
    }
  }
  LeaveEditPage();
  Edit().EditEntry = nullptr;
}

bool TMainForm::MayClose() {
  if (EditTextChanged()) {
    switch (dialogs_.AskToSave(this, ChangedTextQuestion(*Edit().EditEntry))) {
      case SaveAnswer::Save:
        if (!SaveOpenEdit()) return false;
        break;
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  // Entries kept only in memory: their change would end with the program.
  const std::vector<UnPacked*> notOnDisk = Edit().NotOnDisk;
  for (UnPacked* entry : notOnDisk) {
    switch (dialogs_.AskToSave(this, NotOnDiskQuestion(*entry))) {
      case SaveAnswer::Save: {
        const bool written = WriteBack(*entry);
        SetOnDisk(*entry, written);
        if (!written) return false;
        break;
      }
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  return true;
}

void TMainForm::EditMemoChange() { Edit().MemoChanged = true; }

void TMainForm::Save1Click() {
  // While the page is unlocked, the save key stores the edit as "Save" does.
  if (ButtonSaves(Edit().Page)) {
    EditSaveClick();
    return;
  }
  EditMemo->clear();
  AppendEditorLines(*EditMemo, WeightList(workspace_.UnitView));
  Edit().Page = EditPageState::WeightListLocked;
  SetTabShown(*MainPanelControl, EditSheet, true);
  ShowEditState();
}

void TMainForm::Extract1Click() {
  const std::optional<QStringList> picked = dialogs_.PickArchives(*OpenDialog1);
  if (!picked || picked->isEmpty()) return;
  // Only the first of several chosen archives is extracted.
  ProcessArchive(nullptr, PathBytes(picked->first()), ExtractFolder,
                 ExtractMode);
}

}  // namespace marrowick
