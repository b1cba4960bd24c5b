// The table model over a report view: every change of the view reaches Qt's views
// bracketed as they expect (checked by QAbstractItemModelTester), texts are shown
// byte for byte, and the selection follows its row through a sort.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include "app/tables/report_table_model.h"

using namespace marrowick;

namespace {

// Appends an empty row and fills it in afterwards, so the closing RowTextsChanged is what tells
// the model about texts written straight into the row's fields. The reference returned is the
// view's own row, not a copy.
ReportRow& AddRow(ReportView& view, std::string caption, LineList subItems) {
  ReportRow& row = view.AppendRow();
  row.Caption = std::move(caption);
  row.SubItems = std::move(subItems);
  view.RowTextsChanged(row);
  return row;
}

// A column is added first and captioned second, at index ColumnCount() - 1. That makes the helper
// work on a view that already has columns, as when "Left" is added after "Name" and "Cost".
void AddColumns(ReportView& view, std::initializer_list<const char*> captions) {
  for (const char* caption : captions) {
    view.AddColumn();
    view.SetColumnCaption(view.ColumnCount() - 1, caption);
  }
}

}  // namespace

// Each test builds its own view and then a model over it. The model holds on to the view, so the
// view is declared first and is destroyed last.
class ReportTableModelTest : public QObject {
  Q_OBJECT

 private slots:
  void followsColumnsAndRows();
  void showsBytesAsLatin1();
  void missingCellsAreEmpty();
  void selectionFollowsItsRowThroughSort();
  void failedSortChangesNothing();
};

void ReportTableModelTest::followsColumnsAndRows() {
  ReportView view;
  ReportTableModel model(view);
  // The tester must exist before the first change, because it checks signals as they arrive. In
  // QtTest mode a wrongly bracketed change fails the running test.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy headerChanges(&model, &QAbstractItemModel::headerDataChanged);

  AddColumns(view, {"Name", "Cost"});
  QCOMPARE(model.columnCount(), 2);
  QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Cost"));
  QVERIFY(!headerChanges.isEmpty());

  AddRow(view, "B", {"20"});
  AddRow(view, "A", {"10"});
  AddRow(view, "C", {"30"});
  QCOMPARE(model.rowCount(), 3);
  QCOMPARE(model.index(1, 1).data().toString(), QString("10"));

  // Created after the three rows are in, so that the signals AddRow caused are not counted and
  // exactly one is expected below.
  QSignalSpy dataChanges(&model, &QAbstractItemModel::dataChanged);
  // Writing to SubItems tells nobody. The RowTextsChanged call that follows is what produces the
  // dataChanged signal.
  view.Row(0).SubItems[0] = "25";
  view.RowTextsChanged(view.Row(0));
  QCOMPARE(dataChanges.size(), 1);
  QCOMPARE(model.index(0, 1).data().toString(), QString("25"));

  // The rows are B, A, C at this point. Removing index 1 takes A, and C moves up into its place.
  view.RemoveRow(1);
  QCOMPARE(model.rowCount(), 2);
  QCOMPARE(model.index(1, 0).data().toString(), QString("C"));

  // The operands are swapped, which gives descending order: B, C becomes C, B.
  view.SetCompareHandler([](const ReportRow& a, const ReportRow& b) { return b.Caption.compare(a.Caption); });
  view.Sort();
  QCOMPARE(model.index(0, 0).data().toString(), QString("C"));
  QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);

  // A column that goes takes its cells; the ones after it move left.
  AddColumns(view, {"Left"});
  // Row 0 is now C, whose one sub-item is "30". The "x" becomes its second sub-item, shown in
  // column 2 under "Left". Removing column 1 takes "Cost" and "30" together, so "Left" and "x" are
  // both expected in column 1.
  view.Row(0).SubItems.push_back("x");
  view.RowTextsChanged(view.Row(0));
  QSignalSpy removed(&model, &QAbstractItemModel::columnsRemoved);
  view.RemoveColumn(1);
  QCOMPARE(removed.size(), 1);
  QCOMPARE(model.columnCount(), 2);
  QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Left"));
  QCOMPARE(model.index(0, 1).data().toString(), QString("x"));
}

void ReportTableModelTest::showsBytesAsLatin1() {
  ReportView view;
  ReportTableModel model(view);
  AddColumns(view, {"Caf\xE9"});
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The eight bytes are C9, t, E9, space, 80, FF, 00 and x.
  AddRow(view, std::string("\xC9t\xE9 \x80\xFF\0x", 8), {});
  QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringView(u"Caf\u00e9").toString());
  const QString shown = model.index(0, 0).data().toString();
  QCOMPARE(shown.size(), 8);
  // The zero and the x are appended as characters, since a view made from a literal ends at its
  // first zero.
  QCOMPARE(shown, QStringView(u"\u00c9t\u00e9 \u0080\u00ff").toString() + QChar(0) + QChar('x'));
  QCOMPARE(shown.toLatin1().toStdString(), view.Row(0).Caption);  // and back, byte for byte
}

void ReportTableModelTest::missingCellsAreEmpty() {
  ReportView view;
  ReportTableModel model(view);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  AddColumns(view, {"A", "B", "C"});
  // Three columns but no sub-items: columns 1 and 2 have nothing behind them in the row, and must
  // read as empty text rather than past the end of SubItems.
  AddRow(view, "only a caption", {});
  QCOMPARE(model.index(0, 2).data().toString(), QString());
  QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
  QCOMPARE(model.RowAt(model.index(0, 1)), &view.Row(0));
  QCOMPARE(model.RowAt(QModelIndex()), nullptr);
}

void ReportTableModelTest::selectionFollowsItsRowThroughSort() {
  ReportView view;
  ReportTableModel model(view);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  AddColumns(view, {"Name"});
  for (const char* name : {"d", "b", "a", "c"}) AddRow(view, name, {});
  QItemSelectionModel selection(&model);
  selection.select(model.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Selecting a row does not move the current index, so it is set separately. NoUpdate leaves the
  // selection as it was.
  selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::NoUpdate);
  const ReportRow* selected = &view.Row(1);  // "b"

  view.SetCompareHandler([](const ReportRow& a, const ReportRow& b) { return a.Caption.compare(b.Caption); });
  view.Sort();

  QCOMPARE(selection.selectedRows().size(), 1);
  QCOMPARE(selection.selectedRows().front().row(), 1);  // "b" is now second of a, b, c, d
  QCOMPARE(model.RowAt(selection.selectedRows().front()), selected);
  QCOMPARE(model.RowAt(selection.currentIndex()), selected);
}

void ReportTableModelTest::failedSortChangesNothing() {
  ReportView view;
  ReportTableModel model(view);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  AddColumns(view, {"Name"});
  for (const char* name : {"b", "a"}) AddRow(view, name, {});
  // Counts the announcements of a layout change. A throw after the announcement would leave
  // attached views waiting for an end that never comes, so none may have been made.
  QSignalSpy layouts(&model, &QAbstractItemModel::layoutAboutToBeChanged);
  view.SetCompareHandler([](const ReportRow&, const ReportRow&) -> int {
    throw std::runtime_error("Range check error");
  });
  // Two rows cannot be sorted without comparing them, so the handler is sure to run and throw. The
  // exception must reach the caller of Sort.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, view.Sort());
  QCOMPARE(layouts.size(), 0);
  QCOMPARE(model.index(0, 0).data().toString(), QString("b"));
}

// The model and the selection model need no widgets, so an application object without a GUI is
// enough.
QTEST_GUILESS_MAIN(ReportTableModelTest)
#include "report_table_model_test.moc"
