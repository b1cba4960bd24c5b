// The main window's construction and the handlers of start-up, resizing, opening
// and sorting.
#include "app/main_form.h"

#include <QTableView>

#include "app/report_table_model.h"
#include "app/window_dialogs.h"

namespace marrowick {

TMainForm::TMainForm(Workspace& workspace, WindowDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), workspace_(workspace), dialogs_(dialogs) {}

TMainForm::~TMainForm() = default;

void TMainForm::Open1Click() {}
void TMainForm::FormResize() {}
void TMainForm::FormCreate() {}
void TMainForm::Exit1Click() {}
void TMainForm::UnitViewColumnClick(int) {}
void TMainForm::WeaponViewColumnClick(int) {}
void TMainForm::DownloadViewColumnClick(int) {}
void TMainForm::CorpseViewColumnClick(int) {}
void TMainForm::UnitViewClick() {}
int TMainForm::UnitViewCompare(const ReportRow&, const ReportRow&) { return 0; }
int TMainForm::WeaponViewCompare(const ReportRow&, const ReportRow&) { return 0; }
int TMainForm::CorpseViewCompare(const ReportRow&, const ReportRow&) { return 0; }
int TMainForm::DownloadViewCompare(const ReportRow&, const ReportRow&) { return 0; }
void TMainForm::OpenPicked(const QStringList&) {}
ReportView* TMainForm::ReportOf(QTableView*) { return nullptr; }
ReportRow* TMainForm::SelectedRow(QTableView*) { return nullptr; }
void TMainForm::resizeEvent(QResizeEvent*) {}
void TMainForm::dragEnterEvent(QDragEnterEvent*) {}
void TMainForm::dropEvent(QDropEvent*) {}
void TMainForm::ShowError(const std::exception&) {}
void TMainForm::ShowUnknownError() {}

}  // namespace marrowick
