/*
 * Checks how a column is added for a definition key: the view gains a fitted column and the table
 * gains the key at the same place.
 */
#include "catalogue/listing/fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace marrowick {
namespace {

TEST(AddKeyColumn, AppendsAFittedColumnAndTheKey) {
  auto table = std::make_unique<AllUnpacked>();
  ReportView view;
  std::vector<int> fitted;
  // Like the list control: the last column stretches to the view's right edge.
  view.SetFitColumnHook([&fitted](const ReportView& v, int column) {
    fitted.push_back(column);
    return column == v.ColumnCount() - 1 ? 400 : static_cast<int>(v.Column(column).Caption.size()) * 7;
  });

  // UnitNumber is last when it is fitted and gets 400; adding Name doesn't refit it, so only the
  // later FitColumn gives it 10 letters * 7 = 70.
  AddKeyColumn(view, *table, "UnitNumber");
  AddKeyColumn(view, *table, "Name");

  ASSERT_EQ(view.ColumnCount(), 2);
  EXPECT_EQ(view.Column(1).Caption, "Name");
  EXPECT_EQ(view.Column(1).Alignment, ColumnAlignment::LeftJustify);
  EXPECT_EQ(fitted, (std::vector<int>{0, 1}));
  EXPECT_EQ(view.ColumnWidth(0), 400) << "fitted while it was the last column";
  EXPECT_EQ(view.ColumnWidth(1), 400);
  EXPECT_EQ(table->Fields, (LineList{"UnitNumber", "Name"}));

  view.FitColumn(0);
  EXPECT_EQ(view.ColumnWidth(0), 70);
}

}  // namespace
}  // namespace marrowick
