// The Problems tab: the mod check's problems, listed again after every open and save,
// and a double-click that opens a problem's definition at the line at fault.
#include "app/main_form.h"

#include <utility>

#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

#include "app/report_table_model.h"
#include "app/shown_table.h"
#include "catalogue/mod_check.h"
#include "catalogue/problem_view.h"

namespace marrowick {

void TMainForm::ShowProblems() {
  std::vector<Problem> problems = CheckMod(workspace_);
  MainPanelControl->setTabText(MainPanelControl->indexOf(ProblemSheet),
                               tr("Problems (%1)").arg(problems.size()));
  // The list itself is made when it is looked at: a large mod may have thousands of
  // problems, and an open should not wait for a list that nobody shows.
  unlistedProblems_ = std::move(problems);
  const bool lookedAt = MainPanelControl->currentWidget() == ProblemSheet ||
                        !TableOf(ProblemView)->FilterLine().text().isEmpty();
  if (lookedAt) ListProblems();
}

void TMainForm::ListProblems() {
  if (!unlistedProblems_) return;
  std::vector<Problem> problems = std::move(*unlistedProblems_);
  unlistedProblems_.reset();
  ReportTableModel& model = TableOf(ProblemView)->Model();
  // One reset for the whole list, as a load of the listings does.
  model.BeginBulkChange();
  const auto ended = qScopeGuard([&model] { model.EndBulkChange(); });
  FillProblemView(problemView_, std::move(problems));
}

void TMainForm::ProblemViewDblClick() {
  const ReportRow* row = TableOf(ProblemView)->CurrentRow();
  if (row == nullptr) return;
  const std::optional<ProblemPlace> place = PlaceOfProblemRow(workspace_, *row);
  if (!place) return;
  // As a double-click on the definition's own row in its listing would open it.
  OpenDefinition(place->Owner.View, place->Entry, row->Section, place->Line);
  Edit().SetEditTable(place->Owner.Table, place->Owner.Sectioned);
}

}  // namespace marrowick
