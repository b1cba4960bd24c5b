/*
 * Maps each remembered value to a fixed key in one QSettings store, with the values of a view
 * under a key built from the view's name. Readers turn a missing entry into an empty value, false
 * or nothing, and the list readers also drop empty entries. Setters only hand the value to
 * QSettings; Sync writes it out. Columns are stored by caption or key, not by number, so the
 * entries do not depend on column order.
 */
#include "app/window/window_settings.h"

#include <QSettings>

namespace marrowick {

namespace {

// View "units" and name "sortColumn" give "views/units/sortColumn". One arg call fills both
// places, so a "%2" inside the view's name is not replaced.
QString ViewKey(const QString& view, const char* name) {
  return QStringLiteral("views/%1/%2").arg(view, QLatin1String(name));
}

}  // namespace

WindowSettings::WindowSettings()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Marrowick"),
                                            QStringLiteral("marrowick"))) {}

WindowSettings::WindowSettings(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
WindowSettings::~WindowSettings() = default;

QByteArray WindowSettings::Geometry() const {
  return settings_->value(QStringLiteral("window/geometry")).toByteArray();
}

void WindowSettings::SetGeometry(const QByteArray& geometry) {
  settings_->setValue(QStringLiteral("window/geometry"), geometry);
}

QByteArray WindowSettings::DockState() const { return settings_->value(QStringLiteral("window/docks")).toByteArray(); }

void WindowSettings::SetDockState(const QByteArray& state) {
  settings_->setValue(QStringLiteral("window/docks"), state);
}

QMap<QString, int> WindowSettings::ColumnWidths(const QString& view) const {
  QMap<QString, int> widths;
  const QVariantMap stored = settings_->value(ViewKey(view, "columnWidths")).toMap();
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    bool number = false;
    const int width = it.value().toInt(&number);
    // An entry that is no number is dropped by itself: "120" comes back as 120, while "wide"
    // leaves out that column and the others stay.
    if (number) widths.insert(it.key(), width);
  }
  return widths;
}

void WindowSettings::SetColumnWidths(const QString& view, const QMap<QString, int>& widths) {
  QVariantMap stored;
  for (auto it = widths.begin(); it != widths.end(); ++it) stored.insert(it.key(), it.value());
  settings_->setValue(ViewKey(view, "columnWidths"), stored);
}

std::optional<RememberedSort> WindowSettings::Sort(const QString& view) const {
  const QString column = settings_->value(ViewKey(view, "sortColumn")).toString();
  // The caption decides whether a sort is kept; with no stored direction toBool gives false, which
  // is ascending.
  if (column.isEmpty()) return std::nullopt;
  return RememberedSort{column, settings_->value(ViewKey(view, "sortDescending")).toBool()};
}

void WindowSettings::SetSort(const QString& view, const RememberedSort& sort) {
  settings_->setValue(ViewKey(view, "sortColumn"), sort.Column);
  settings_->setValue(ViewKey(view, "sortDescending"), sort.Descending);
}

QStringList WindowSettings::HiddenColumns(const QString& view) const {
  QStringList captions = settings_->value(ViewKey(view, "hiddenColumns")).toStringList();
  // An empty entry names no column: "Name", "", "Cost" comes back as "Name", "Cost".
  captions.removeAll(QString());
  return captions;
}

void WindowSettings::SetHiddenColumns(const QString& view, const QStringList& captions) {
  settings_->setValue(ViewKey(view, "hiddenColumns"), captions);
}

QStringList WindowSettings::KeyColumns(const QString& view) const {
  QStringList keys = settings_->value(ViewKey(view, "keyColumns")).toStringList();
  keys.removeAll(QString());
  // A key listed twice would ask for the same column twice; the first place is kept, so the order
  // holds.
  keys.removeDuplicates();
  return keys;
}

void WindowSettings::SetKeyColumns(const QString& view, const QStringList& keys) {
  settings_->setValue(ViewKey(view, "keyColumns"), keys);
}

QStringList WindowSettings::Formulas(const QString& view) const {
  QStringList formulas = settings_->value(ViewKey(view, "formulas")).toStringList();
  formulas.removeAll(QString());
  return formulas;
}

void WindowSettings::SetFormulas(const QString& view, const QStringList& formulas) {
  settings_->setValue(ViewKey(view, "formulas"), formulas);
}

std::optional<double> WindowSettings::BuildPower() const {
  const QVariant kept = settings_->value(QStringLiteral("tables/buildPower"));
  bool number = false;
  const double power = kept.toDouble(&number);
  // A kept 0 is a number and comes back as 0, so callers can tell it from nothing kept.
  if (!kept.isValid() || !number) return std::nullopt;
  return power;
}

void WindowSettings::SetBuildPower(double power) { settings_->setValue(QStringLiteral("tables/buildPower"), power); }

bool WindowSettings::EveryKey() const {
  return settings_->value(QStringLiteral("tables/showEveryKey"), false).toBool();
}

void WindowSettings::SetEveryKey(bool on) { settings_->setValue(QStringLiteral("tables/showEveryKey"), on); }

bool WindowSettings::NumericSort() const {
  return settings_->value(QStringLiteral("tables/sortNumbersByValue"), false).toBool();
}

void WindowSettings::SetNumericSort(bool on) { settings_->setValue(QStringLiteral("tables/sortNumbersByValue"), on); }

bool WindowSettings::ListUnnumbered() const {
  return settings_->value(QStringLiteral("tables/listDefinitionsWithoutANumber"), false).toBool();
}

void WindowSettings::SetListUnnumbered(bool on) {
  settings_->setValue(QStringLiteral("tables/listDefinitionsWithoutANumber"), on);
}

QString WindowSettings::OpenFolder() const { return settings_->value(QStringLiteral("open/folder")).toString(); }

void WindowSettings::SetOpenFolder(const QString& folder) {
  settings_->setValue(QStringLiteral("open/folder"), folder);
}

QStringList WindowSettings::RecentArchives() const {
  QStringList archives;
  for (const QString& path : settings_->value(QStringLiteral("open/recent")).toStringList()) {
    // Filtered before the cut, so that empty and repeated paths use up no places: a, "", a, b
    // gives a, b.
    if (!path.isEmpty() && !archives.contains(path)) archives.append(path);
  }
  return archives.mid(0, RecentLimit);
}

void WindowSettings::SetRecentArchives(const QStringList& archives) {
  settings_->setValue(QStringLiteral("open/recent"), archives.mid(0, RecentLimit));
}

// QSettings also writes by itself later; calling this after a change keeps it even if the program
// ends abruptly.
void WindowSettings::Sync() { settings_->sync(); }

QStringList WithRecent(QStringList archives, const QString& path) {
  // Removed before it is put in front, so a path already listed just moves up; with ten others
  // listed, a new path pushes out the last. Paths are compared as text, so two spellings of one
  // file take two places.
  archives.removeAll(path);
  archives.prepend(path);
  return archives.mid(0, WindowSettings::RecentLimit);
}

}  // namespace marrowick
