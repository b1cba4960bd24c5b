// What the window remembers between runs: its size and place, its docks, each table's
// column widths, hidden columns, key columns, formulas and sort column, the build power,
// whether numbers sort by value and every key shows, the folder of the last Open and the archives opened last.
// The program keeps them in the user's own settings; tests give a file of their own. Everything read back is checked by the
// window before use: the file is the user's to edit.
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class QSettings;

namespace marrowick {

// A view's remembered sort: the caption of its sort column and whether it runs from
// the largest value down.
struct RememberedSort {
  QString Column;
  bool Descending = false;
};

class WindowSettings {
 public:
  // How many archives File > Open Recent lists.
  static constexpr int RecentLimit = 10;

  // The user's settings of the program.
  WindowSettings();
  // Settings kept in the given file, in INI format.
  explicit WindowSettings(const QString& file);
  ~WindowSettings();
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;

  // The window's geometry as QWidget::saveGeometry gives it; empty when none is kept.
  QByteArray Geometry() const;
  void SetGeometry(const QByteArray& geometry);

  // Which docks show and where, as QMainWindow::saveState gives it; empty when none is kept.
  QByteArray DockState() const;
  void SetDockState(const QByteArray& state);

  // A data view's column widths set by hand, by column caption; view is the view's
  // object name.
  QMap<QString, int> ColumnWidths(const QString& view) const;
  void SetColumnWidths(const QString& view, const QMap<QString, int>& widths);

  std::optional<RememberedSort> Sort(const QString& view) const;
  void SetSort(const QString& view, const RememberedSort& sort);

  // The captions of the columns the user hid in a view.
  QStringList HiddenColumns(const QString& view) const;
  void SetHiddenColumns(const QString& view, const QStringList& captions);

  // The keys beyond a view's own columns that the user chose to show as columns, in
  // their order.
  QStringList KeyColumns(const QString& view) const;
  void SetKeyColumns(const QString& view, const QStringList& keys);

  // The formulas of a view's computed columns ("@Eff = MaxDamage/BuildCostMetal"), in
  // their order.
  QStringList Formulas(const QString& view) const;
  void SetFormulas(const QString& view, const QStringList& formulas);
  // The build power that the units' build time is divided by; nothing when none is kept
  // or what is kept is no number.
  std::optional<double> BuildPower() const;
  void SetBuildPower(double power);
  // Whether the tables show every key as a column; off when nothing is kept.
  bool EveryKey() const;
  void SetEveryKey(bool on);

  // Whether the tables sort numbers by value; off when nothing is kept.
  bool NumericSort() const;
  void SetNumericSort(bool on);

  // Whether the tables list the definitions without a number; off when nothing is kept.
  bool ListUnnumbered() const;
  void SetListUnnumbered(bool on);

  // The folder the open dialog showed last; empty when none is kept.
  QString OpenFolder() const;
  void SetOpenFolder(const QString& folder);

  // The archives opened last, the most recent first, RecentLimit at most.
  QStringList RecentArchives() const;
  void SetRecentArchives(const QStringList& archives);

  // Writes what was set to the file now.
  void Sync();

 private:
  std::unique_ptr<QSettings> settings_;
};

// archives with path put first: an earlier place of path is dropped, and the list cut
// to WindowSettings::RecentLimit.
QStringList WithRecent(QStringList archives, const QString& path);

}  // namespace marrowick
