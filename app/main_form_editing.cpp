// The Edit Page's handlers: opening a row as text, leaving, saving, the questions that
// keep a changed text from being lost, and the two commands the menu does not show.
#include <algorithm>

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>

#include "app/save_wait.h"
#include "app/editor_text.h"
#include "app/main_form.h"
#include "app/message_text.h"
#include "app/shown_table.h"
#include "app/window_dialogs.h"
#include "catalogue/definition_line.h"
#include "catalogue/edit_session.h"
#include "catalogue/editing.h"
#include "catalogue/workspace.h"
#include "catalogue/lines.h"
#include "store/errors.h"
#include "store/process_archive.h"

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

void TMainForm::ShowEditState() {
  const EditPageState page = Edit().Page();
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
  const UnPacked* entry = Edit().EditEntry();
  if (entry == nullptr) return;
  QString text = MessageText("FileName : " + entry->UnpackedFile + " in " + entry->ParentFile);
  if (NotOnDisk(*entry)) text += QString::fromUtf16(NotOnDiskMark);
  EditSheetLabel->setText(text);
}

bool TMainForm::NotOnDisk(const UnPacked& entry) { return Edit().IsNotOnDisk(entry); }

void TMainForm::ShowTitle() {
  const QString title = QStringLiteral("Veldrane Unit");
  setWindowTitle(Edit().NotOnDisk().empty() ? title : title + QString::fromUtf16(NotOnDiskMark));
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

  EditSession& edit = Edit();
  edit.Open(entry, view, section);
  returnPage_ = MainPanelControl->currentWidget();
  ShowEditLabel();
  SetTabShown(*MainPanelControl, EditSheet, true);
  const int firstLine = NextAppendedLine(*EditMemo->document());
  AppendEditorLines(*EditMemo, lines);
  MainPanelControl->setCurrentWidget(EditSheet);
  SetListTabsShown(*this, false);

  // The cursor goes to the line asked for, else to the row's own definition (a
  // section's header line). The definition's header line goes to the top of the editor,
  // so that the section shown is the one chosen, unless that would put the cursor's
  // line out of sight below.
  const int headerLine = firstLine + std::max(0, DefinitionLine(entry, section, {}));
  if (line < 0) line = headerLine - firstLine;
  const int shownLine = firstLine + std::max(0, line);
  const QTextBlock block = EditMemo->document()->findBlockByNumber(shownLine);
  if (block.isValid()) {
    EditMemo->setTextCursor(QTextCursor(block));
    const int visibleLines = std::max(1, EditMemo->viewport()->height() / EditMemo->fontMetrics().lineSpacing());
    const bool headerKeepsItInSight = headerLine <= shownLine && shownLine - headerLine < visibleLines - 1;
    EditMemo->verticalScrollBar()->setValue(headerKeepsItInSight ? headerLine : shownLine - visibleLines / 3);
  }
  EditMemo->setFocus();
}

void TMainForm::UnitViewDblClick() {
  OpenEditor(UnitView);
  Edit().SetEditTable(workspace_.UnitFiles, false);
}

void TMainForm::WeaponViewDblClick() {
  OpenEditor(WeaponView);
  Edit().SetEditTable(workspace_.WeaponFiles, true);
}

void TMainForm::DownloadViewDblClick() {
  OpenEditor(DownloadView);
  Edit().SetEditTable(workspace_.DownloadFiles, true);
}

void TMainForm::CorpseViewDblClick() {
  OpenEditor(CorpseView);
  Edit().SetEditTable(workspace_.CorpseFiles, true);
}

// Closes the page: locked and empty, its tab hidden, the list tabs back, the sheet it
// was opened from active again, and the edited definition's row chosen there.
void TMainForm::LeaveEditPage() {
  Edit().Leave();
  ShowEditState();
  EditMemo->clear();
  // The list tabs come back before the page's own tab goes, so that the tab row is
  // never left without a tab to show.
  SetListTabsShown(*this, true);
  if (returnPage_ != nullptr) MainPanelControl->setCurrentWidget(returnPage_);
  SetTabShown(*MainPanelControl, EditSheet, false);
  SelectEditedRow();
  // Back on the Problems tab, the keys go to its list.
  if (MainPanelControl->currentWidget() == ProblemSheet && ProblemView->isVisible()) ProblemView->setFocus();
}

void TMainForm::SelectEditedRow() {
  const EditSession& edit = Edit();
  QTableView* view = ViewShowing(edit.EditView());
  ShownTable* table = TableOf(view);
  if (edit.EditEntry() == nullptr || table == nullptr) return;
  // The row of the same section of the entry; else (the section is gone) its first row.
  const ReportView& report = *edit.EditView();
  int found = -1;
  for (int i = 0; i < report.RowCount(); ++i) {
    const ReportRow& row = report.Row(i);
    if (row.Data != edit.EditEntry()) continue;
    if (found < 0) found = i;
    if (row.Section == edit.EditSection()) {
      found = i;
      break;
    }
  }
  // A row that the table's filter hides stays unchosen.
  if (found < 0 || !table->SelectReportRow(found)) return;
  if (view->isVisible()) view->setFocus();
}

void TMainForm::EditSaveClick() {
  EditSession& edit = Edit();
  if (!ButtonSaves(edit.Page())) {
    edit.Unlock();
    ShowEditState();
    EditMemo->setFocus();
    return;
  }
  SaveOpenEdit();
}

bool TMainForm::SaveOpenEdit() {
  EditSession& edit = Edit();
  LineList lines;
  if (edit.MemoChanged() && !HoldsWeightList(edit.Page())) {
    EditorBytes text = EditorLines(*EditMemo->document());
    if (text.Refused) {
      ShowMessage(*this, RefusalMessage(*text.Refused));
      return false;
    }
    lines = std::move(text.Lines);
  }
  // The tables may change with the save, whether or not it reaches the archive.
  const auto checkAgain = qScopeGuard([this] { Guarded([this] { ShowProblems(); }); });
  UnPacked* entry = edit.EditEntry();
  SaveWait wait(this, entry != nullptr ? entry->ParentFile : std::string());
  return FinishSave(edit.Save(lines, wait.Options()), wait);
}

bool TMainForm::FinishSave(EditSaveResult result, SaveWait& wait) {
  EditSession& edit = Edit();
  for (;;) {
    ShowTitle();
    ShowEditLabel();
    switch (result.Outcome) {
      case EditSaveOutcome::Left:
        LeaveEditPage();
        return true;
      case EditSaveOutcome::Refused:
        ShowMessage(*this, MessageText(result.Message));
        return false;
      case EditSaveOutcome::Saved:
      case EditSaveOutcome::NotWritten:
        LeaveEditPage();
        // One message says everything there is to say about the save.
        if (!result.Message.empty()) ShowMessage(*this, MessageText(result.Message));
        return result.Outcome == EditSaveOutcome::Saved;
      case EditSaveOutcome::ChangedOnDisk:
        break;
    }
    UnPacked& entry = *edit.EditEntry();
    const QString question =
        MessageText(entry.UnpackedFile + " in ") + QFileInfo(MessageText(entry.ParentFile)).fileName() +
        tr(" was changed on disk after it was opened.");
    switch (dialogs_.AskAboutChangeOnDisk(this, question)) {
      case ChangedOnDiskAnswer::Overwrite:
        result = edit.Overwrite(entry, wait.Options());
        continue;
      case ChangedOnDiskAnswer::Reload:
        ReloadAfterChangeOnDisk(entry);
        return false;
      case ChangedOnDiskAnswer::Cancel:
        // The text stays on the page, open to change; the entry waits, marked.
        return false;
    }
  }
}

void TMainForm::ReloadAfterChangeOnDisk(UnPacked& entry) {
  // The typed text is not lost: it stays on the clipboard to paste where it is wanted.
  QGuiApplication::clipboard()->setText(EditMemo->toPlainText());
  const std::string archive = entry.ParentFile;
  if (!MayDropUnsavedOf(archive, &entry)) return;
  ReloadArchives({archive});
  UnPacked* reloaded = Edit().EditEntry();
  if (reloaded == nullptr) return;
  // The page shows the entry as the disk now holds it, locked.
  ReportView* view = Edit().EditView();
  const int section = Edit().EditSection();
  QWidget* returnPage = returnPage_;
  Edit().Leave();
  EditMemo->clear();
  ShowEditState();
  if (view != nullptr) OpenDefinition(*view, *reloaded, section, -1);
  returnPage_ = returnPage;
  ShowMessage(*this, tr("The page now shows the text on disk. The text you typed is on the clipboard."));
}

bool TMainForm::EditTextChanged() {
  const EditSession& edit = Edit();
  if (edit.Page() != EditPageState::Editing || !edit.MemoChanged() || edit.EditEntry() == nullptr) return false;
  const EditorBytes text = EditorLines(*EditMemo->document());
  if (text.Refused) return true;
  return edit.HoldsUnsavedText(text.Lines);
}

void TMainForm::EditCancelClick() {
  if (EditTextChanged()) {
    switch (dialogs_.AskToSave(this, ChangedTextQuestion(*Edit().EditEntry()))) {
      case SaveAnswer::Save: SaveOpenEdit(); return;
      case SaveAnswer::Cancel: return;
      case SaveAnswer::Discard: break;
    }
  }
  LeaveEditPage();
  Edit().Forget();
}

bool TMainForm::AskAboutNotOnDisk(const std::vector<UnPacked*>& entries) {
  for (UnPacked* entry : entries) {
    switch (dialogs_.AskToSave(this, NotOnDiskQuestion(*entry))) {
      case SaveAnswer::Save: {
        SaveWait wait(this, entry->ParentFile);
        const EditSaveResult result = Edit().WriteAgain(*entry, wait.Options());
        ShowTitle();
        ShowEditLabel();
        if (result.Outcome != EditSaveOutcome::Saved) {
          if (!result.Message.empty()) ShowMessage(*this, MessageText(result.Message));
          if (result.Outcome == EditSaveOutcome::ChangedOnDisk) {
            ShowMessage(*this, MessageText(entry->UnpackedFile + " in " + entry->ParentFile +
                                           " was changed on disk after it was opened; nothing was written."));
          }
          return false;
        }
        break;
      }
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  return true;
}

bool TMainForm::MayClose() {
  if (EditTextChanged()) {
    switch (dialogs_.AskToSave(this, ChangedTextQuestion(*Edit().EditEntry()))) {
      case SaveAnswer::Save:
        if (!SaveOpenEdit()) return false;
        break;
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  // Entries kept only in memory: their change would end with the program.
  return AskAboutNotOnDisk(Edit().NotOnDisk());
}

bool TMainForm::MayDropUnsavedOf(const std::string& archive, const UnPacked* dropped) {
  EditSession& edit = Edit();
  UnPacked* shown = edit.EditEntry();
  if (shown != nullptr && shown != dropped && shown->ParentFile == archive && EditTextChanged()) {
    switch (dialogs_.AskToSave(this, ChangedTextQuestion(*shown))) {
      case SaveAnswer::Save:
        if (!SaveOpenEdit()) return false;
        break;
      case SaveAnswer::Cancel: return false;
      case SaveAnswer::Discard: break;
    }
  }
  std::vector<UnPacked*> waiting = edit.NotOnDiskOf(archive);
  std::erase(waiting, dropped);
  return AskAboutNotOnDisk(waiting);
}

void TMainForm::EditMemoChange() { Edit().EditMemoChange(); }

void TMainForm::Save1Click() {
  // While the page is unlocked, the save key stores the edit as "Save" does.
  if (ButtonSaves(Edit().Page())) {
    EditSaveClick();
    return;
  }
  EditMemo->clear();
  AppendEditorLines(*EditMemo, WeightList(workspace_.UnitView));
  Edit().ShowWeightList();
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
