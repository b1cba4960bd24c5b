#include "app/tables/view_column_widths.h"

#include <algorithm>

#include <QHeaderView>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/tables/report_table_model.h"

namespace marrowick {

namespace {

// Wider than any screen: a remembered width beyond it is not a width the user set.
constexpr int LargestWidth = 20000;

}  // namespace

ViewColumnWidths::ViewColumnWidths(QTableView& view, ReportTableModel& model) : view_(view), model_(model) {
  QHeaderView* header = view.horizontalHeader();
  // The changes are heard from the model the view shows (model itself, or a proxy
  // over it), so that the header has its new sections by the time they are sized.
  const QAbstractItemModel* shown = view.model() != nullptr ? view.model() : &model;
  QObject::connect(shown, &QAbstractItemModel::headerDataChanged, header,
                   [this](Qt::Orientation orientation, int first, int last) {
                     if (orientation == Qt::Horizontal) Apply(first, last);
                   });
  QObject::connect(shown, &QAbstractItemModel::columnsInserted, header,
                   [this](const QModelIndex&, int first, int last) {
                     TakeKeptWidths(first, last);
                     Apply(first, last);
                   });
  // The widths set by hand stay with their columns when columns before them go.
  QObject::connect(shown, &QAbstractItemModel::columnsRemoved, header, [this](const QModelIndex&, int first, int last) {
    std::map<int, int> moved;
    for (const auto& [column, width] : userWidths_) {
      if (column < first) moved.emplace(column, width);
      if (column > last) moved.emplace(column - (last - first + 1), width);
    }
    userWidths_ = std::move(moved);
  });
  QObject::connect(shown, &QAbstractItemModel::modelReset, header, [this] {
    TakeKeptWidths(0, model_.columnCount() - 1);
    Apply(0, model_.columnCount() - 1);
  });
  QObject::connect(header, &QHeaderView::sectionResized, header,
                   [this](int column, int, int width) { Resized(column, width); });
}

void ViewColumnWidths::Apply(int first, int last) {
  QHeaderView* header = view_.horizontalHeader();
  applying_ = true;
  for (int column = first; column <= last; ++column) {
    const auto user = userWidths_.find(column);
    header->resizeSection(column, user != userWidths_.end() ? user->second : model_.View().ColumnWidth(column));
  }
  applying_ = false;
}

void ViewColumnWidths::SetHidden(int column, bool hidden) {
  // The header hides a column by sizing it to 0 and shows it again at its old width:
  // neither is a width the user set.
  applying_ = true;
  view_.horizontalHeader()->setSectionHidden(column, hidden);
  applying_ = false;
}

void ViewColumnWidths::Resized(int column, int width) {
  if (applying_ || column < 0 || column >= model_.columnCount()) return;
  userWidths_[column] = width;
}

QMap<QString, int> ViewColumnWidths::UserWidths() const {
  QMap<QString, int> widths = kept_;
  for (const auto& [column, width] : userWidths_) {
    widths.insert(Latin1(model_.View().Column(column).Caption), width);
  }
  return widths;
}

void ViewColumnWidths::SetUserWidths(const QMap<QString, int>& widths) {
  kept_.clear();
  for (auto width = widths.begin(); width != widths.end(); ++width) {
    if (*width > 0 && *width <= LargestWidth) kept_.insert(width.key(), *width);
  }
  const ReportView& report = model_.View();
  TakeKeptWidths(0, report.ColumnCount() - 1);
  Apply(0, report.ColumnCount() - 1);
}

void ViewColumnWidths::TakeKeptWidths(int first, int last) {
  const ReportView& report = model_.View();
  for (int column = std::max(first, 0); column <= last && column < report.ColumnCount(); ++column) {
    if (userWidths_.contains(column)) continue;
    const auto width = kept_.find(Latin1(report.Column(column).Caption));
    if (width != kept_.end()) userWidths_[column] = *width;
  }
}

}  // namespace marrowick
