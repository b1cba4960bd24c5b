// Definitions side by side in the window: a table of their keys (CompareTableModel)
// with the keys that differ marked, a line that counts them, "Hide equal keys", and
// Ctrl+C to copy the table as shown. The window places the panel (a dock or a tab),
// feeds it the rows to compare, refreshes it after a save or reload, and opens the
// Edit Page when a cell asks for it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include <QImage>

#include <QWidget>

#include "catalogue/compare/definition_compare.h"
#include "catalogue/listing/report_view.h"

class QCheckBox;
class QLabel;
class QModelIndex;
class QTableView;

namespace marrowick {

class ComparePictures;
class CompareTableModel;

class ComparePanel : public QWidget {
  Q_OBJECT

 public:
  explicit ComparePanel(QWidget* parent = nullptr);
  ~ComparePanel() override;

  // Compares rows of view (view row indexes; DefinitionCompare::MinDefinitions to
  // MaxDefinitions of them, else a RangeError and nothing changes) and shows them. view
  // must outlive the panel, or be followed by another Compare or by Clear.
  void Compare(const ReportView& view, std::span<const int> rows);
  // Compares the same definitions again after view's rows were built anew (a save, a
  // reload): each is found by where it came from; those no longer listed are dropped
  // and named on the panel's line. The keys hidden stay hidden.
  void Refresh();
  // Shows nothing and forgets the view.
  void Clear();

  const DefinitionCompare& Current() const;
  const ReportView* View() const { return view_; }
  // Where definition gives the key Current().Keys()[key] now (see DefinitionCompare::
  // Locate); nothing without a view or when the definition is no longer listed.
  std::optional<DefinitionLocation> Location(int definition, int key) const;

  // The table as shown (the keys shown, and their marks) as tab-separated text: the
  // bytes of the command line's compare, each byte as its Latin-1 character.
  QString TableText() const;
  // Puts TableText on the clipboard (Ctrl+C within the panel).
  void CopyTable();
  void SetHideEqual(bool hide);

  QTableView* Table() const { return table_; }

  // Where the pictures above the definitions' columns come from: the picture of the
  // definition named name of view, or a null image for none. None until set.
  using PictureOf = std::function<QImage(const ReportView& view, const std::string& name)>;
  void SetPictures(PictureOf pictureOf);

 signals:
  // A definition's cell was double-clicked or Return was pressed on it: the window
  // opens the definition (Location) on the Edit Page with the cursor on the key's line.
  // definition indexes Current().Definitions(), key Current().Keys().
  void cellOpened(int definition, int key);

 private:
  void OpenCell(const QModelIndex& index);
  void FitColumns();
  void ShowSummary();
  void ShowPictures();

  const ReportView* view_ = nullptr;
  CompareTableModel* model_;
  QTableView* table_;
  QCheckBox* hideEqual_;
  QLabel* summary_;
  ComparePictures* pictures_;
  PictureOf pictureOf_;
};

}  // namespace marrowick
