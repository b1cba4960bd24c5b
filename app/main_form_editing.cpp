// The Edit Page's handlers: opening a row as text, leaving the page, saving, and the
// two commands the menu does not show.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

#include "app/edit_state.h"
#include "app/editor_text.h"
#include "app/main_form.h"
#include "app/message_text.h"
#include "app/window_dialogs.h"
#include "catalogue/editing.h"
#include "catalogue/lines.h"
#include "store/errors.h"
#include "store/process_archive.h"

namespace marrowick {
namespace {

// The hidden extract command's fixed destination. The store reads "\" as a folder
// separator, so elsewhere than on Windows this is the folder c:/temp/3/ below the
// current directory.
constexpr const char* ExtractFolder = "c:\\temp\\3\\";

void SetTabShown(QTabWidget& pages, QWidget* sheet, bool shown) {
  pages.setTabVisible(pages.indexOf(sheet), shown);
}

// The list sheets' tabs, in the order the page shows or hides them.
void SetListTabsShown(TMainForm& form, bool shown) {
  for (QWidget* sheet : {form.UnitSheet, form.WeaponSheet, form.CorpseSheet, form.DownloadSheet})
    SetTabShown(*form.MainPanelControl, sheet, shown);
}

// Closes the page: locked and empty, its tab hidden, the list tabs back, and the sheet
// it was opened from active again.
void LeaveEditPage(TMainForm& form) {
  EditState& edit = form.Edit();
  edit.Page = EditPageState::Locked;
  form.ShowEditState();
  form.EditMemo->clear();
  // The list tabs come back before the page's own tab goes, so that the tab row is
  // never left without a tab to show.
  SetListTabsShown(form, true);
  if (edit.ReturnPage != nullptr) form.MainPanelControl->setCurrentWidget(edit.ReturnPage);
  SetTabShown(*form.MainPanelControl, form.EditSheet, false);
}

void ShowMessage(TMainForm& form, const QString& text) {
  form.Dialogs().ShowMessage(&form, text);
}

}  // namespace

EditState& TMainForm::Edit() {
  if (!editState_) editState_ = std::make_shared<EditState>();
  return *editState_;
}

void TMainForm::ShowEditState() {
  const EditPageState page = Edit().Page;
  EditSave->setText(ButtonSaves(page) ? tr("Save") : tr("Edit"));
  EditMemo->setEnabled(page != EditPageState::Locked);
}

void TMainForm::OpenEditor(QTableView* view) {
  ReportView* report = ReportOf(view);
  ReportRow* row = SelectedRow(view);
  if (report == nullptr || row == nullptr || row->Data == nullptr) return;
  UnPacked& entry = *row->Data;
  // Split before anything changes: when the entry holds a line too long to show,
  // the error ends the opening with the page and the edit state as they were.
  const LineList lines = SplitLines(entry, false);

  EditState& edit = Edit();
  edit.EditEntry = &entry;
  edit.ReturnPage = MainPanelControl->currentWidget();
  EditSheetLabel->setText(
      MessageText("FileName : " + entry.UnpackedFile + " in " + entry.ParentFile));
  SetTabShown(*MainPanelControl, EditSheet, true);
  AppendEditorLines(*EditMemo, lines);
  MainPanelControl->setCurrentWidget(EditSheet);
  edit.EditView = report;
  SetListTabsShown(*this, false);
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

void TMainForm::EditSaveClick() {
  EditState& edit = Edit();
  if (!ButtonSaves(edit.Page)) {
    edit.Page = HoldsWeightList(edit.Page) ? EditPageState::WeightListEditing : EditPageState::Editing;
    ShowEditState();
    edit.MemoChanged = false;
    return;
  }

  if (edit.MemoChanged) {
    if (HoldsWeightList(edit.Page)) {
      ShowMessage(*this, QStringLiteral(
                             "The Edit Page holds the weight list, which is not saved into any "
                             "file. Nothing was saved; press \"Cancel\" to close the page."));
      return;
    }
    // Without an opened entry there is nothing to store into: the page is just left.
    if (edit.EditEntry != nullptr && edit.EditView != nullptr && edit.EditTable != nullptr) {
      const EditorBytes text = EditorLines(*EditMemo->document());
      if (text.Refused) {
        ShowMessage(*this, RefusalMessage(*text.Refused));
        return;
      }
      UnPacked& entry = *edit.EditEntry;
      SaveProgress progress;
      try {
        SaveEdit({entry, *edit.EditView, *edit.EditTable, edit.EditMode}, text.Lines, progress);
      } catch (const std::exception& error) {
        if (!progress.Stored) throw;  // nothing changed; the guard shows the error
        // The entry holds the new text, the archive the old: say both, and keep the
        // page open so that the user can save again.
        ShowMessage(*this, MessageText(ErrorText(error) + "\n\n" + ArchiveKeptMessage(entry)));
        return;
      }
      if (!progress.ArchiveWritten) {
        LeaveEditPage(*this);
        ShowMessage(*this, MessageText(ArchiveKeptMessage(entry)));
        return;
      }
    }
  }
  LeaveEditPage(*this);
}

void TMainForm::EditCancelClick() {
  Edit().EditEntry = nullptr;
  LeaveEditPage(*this);
}

void TMainForm::EditMemoChange() { Edit().MemoChanged = true; }

void TMainForm::Save1Click() {
  EditMemo->clear();
  AppendEditorLines(*EditMemo, WeightList(workspace_.UnitView));
  EditState& edit = Edit();
  edit.Page = ButtonSaves(edit.Page) ? EditPageState::WeightListEditing : EditPageState::WeightListLocked;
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
