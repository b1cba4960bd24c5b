// The Edit Page's handlers: opening a row as text, leaving the page, saving, and the
// two commands the menu does not show.
#include "app/main_form.h"

#include <QTableView>

namespace marrowick {

struct EditState {};

EditState& TMainForm::Edit() {
  if (!editState_) editState_ = std::make_shared<EditState>();
  return *editState_;
}

void TMainForm::OpenEditor(QTableView* /*view*/) {}

void TMainForm::UnitViewDblClick() {}

void TMainForm::WeaponViewDblClick() {}

void TMainForm::DownloadViewDblClick() {}

void TMainForm::CorpseViewDblClick() {}

void TMainForm::EditSaveClick() {}

void TMainForm::EditCancelClick() {}

void TMainForm::EditMemoChange() {}

void TMainForm::Save1Click() {}

void TMainForm::Extract1Click() {}

}  // namespace marrowick
