/*
 * Keeps the computed columns of the workspace, the tables and the settings in step. At start,
 * stored values pass from the settings through the same check as typed ones into the workspace,
 * and the tables then show the columns. An edit runs the same way from a dialog, is written back
 * to the settings as the workspace holds it, and ends with computedChanged. The hooks are called
 * during construction already, so the tables must exist by then.
 */
#include "app/tables/computed_column_commands.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/tables/report_table_model.h"
#include "app/tables/shown_table.h"
#include "app/window/window_settings.h"
#include "catalogue/computed/computed_listings.h"

namespace marrowick {

namespace {

// Restoring and redrawing both walk this list: a listing left out of it would get no stored
// formulas and no computed columns at start.
constexpr ListingKind Listings[] = {ListingKind::Units, ListingKind::Weapons, ListingKind::Download,
                                    ListingKind::Corpses};

// A character that no byte stands for: no key can hold it.
std::optional<QChar> CharacterBeyondOneByte(const QString& text) {
  for (const QChar character : text) {
    // Characters up to 0xFF convert to Latin-1 one to one. Others would be lost in toLatin1, so
    // callers look here before they trust the converted bytes.
    if (character.unicode() > 0xFF) return character;
  }
  return std::nullopt;
}

}  // namespace

ComputedColumnCommands::ComputedColumnCommands(Workspace& workspace, WindowDialogs& dialogs, WindowSettings* settings,
                                               QMenu& menu, QWidget& window, Hooks hooks)
    : workspace_(workspace), dialogs_(dialogs), settings_(settings), window_(window), hooks_(std::move(hooks)) {
  buildPower_ = menu.addAction(tr("&Build power..."));
  buildPower_->setObjectName("BuildPower1");
  formulas_ = menu.addAction(tr("Comp&uted columns..."));
  formulas_->setObjectName("ComputedColumns1");
  connect(buildPower_, &QAction::triggered, this, [this] { hooks_.Guard([this] { ChooseBuildPower(); }); });
  connect(formulas_, &QAction::triggered, this,
          [this] { hooks_.Guard([this] { EditFormulas(hooks_.Front().value_or(ListingKind::Units)); }); });
  // Comes last because it uses the hooks and settings stored above. It emits nothing, so a
  // listener hears only of later changes.
  Restore();
}

// The table view's object name is the key in the settings; renaming a view orphans the formulas
// stored for it.
QString ComputedColumnCommands::SettingsName(ListingKind kind) const {
  return hooks_.TableOf(kind).View().objectName();
}

void ComputedColumnCommands::Restore() {
  if (settings_ != nullptr) {
    // The settings are the user's file to edit: what cannot be taken is left out.
    if (const std::optional<double> power = settings_->BuildPower()) (void)workspace_.SetBuildPower(*power);
    for (const ListingKind kind : Listings) {
      QStringList formulas;
      for (const QString& formula : settings_->Formulas(SettingsName(kind))) {
        const QByteArray bytes = formula.toLatin1();
        // A formula that fails on its own drops out alone: of three with the second unreadable,
        // the first and third go on to the check below.
        if (!CharacterBeyondOneByte(formula) && ReadFormula(bytes.toStdString()).ok()) formulas.append(formula);
      }
      // Formulas that cannot stand together are all left out.
      std::vector<Formula> read;
      // Each listing is judged by itself, so a clash in one, such as two formulas of one name,
      // leaves the others' formulas in force.
      if (!Check(kind, formulas, &read)) (void)workspace_.SetFormulas(kind, std::move(read));
    }
  }
  // Runs without settings too, so that the built-in columns show.
  for (const ListingKind kind : Listings) ShowComputedColumns(kind);
}

void ComputedColumnCommands::ShowComputedColumns(ListingKind kind) {
  for (const ComputedColumnInfo& column : workspace_.Computed().Columns(kind)) {
    (void)workspace_.ComputedColumnOf(kind, column.Name);
  }
  hooks_.TableOf(kind).Model().MarksChanged();
}

std::optional<FormulasMistake> ComputedColumnCommands::Check(ListingKind kind, const QStringList& formulas,
                                                             std::vector<Formula>* read) const {
  std::vector<Formula> taken;
  for (int line = 0; line < formulas.size(); ++line) {
    const QString& text = formulas[line];
    if (const std::optional<QChar> character = CharacterBeyondOneByte(text)) {
      return FormulasMistake{
          line + 1, static_cast<int>(text.indexOf(*character)) + 1,
          tr("Line %1: '%2' is in no key: definitions hold only characters of one byte").arg(line + 1).arg(*character)};
    }
    const QByteArray bytes = text.toLatin1();
    FormulaParse parse = ReadFormula(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!parse.ok()) {
      return FormulasMistake{line + 1, static_cast<int>(parse.Mistake.Column),
                             tr("Line %1: %2").arg(line + 1).arg(Latin1(parse.Mistake.Message))};
    }
    taken.push_back(std::move(*parse.Read));
  }
  // Names given twice, a built-in column's name, unknown columns, circles: as the
  // listings would refuse them, tried on a copy.
  ComputedListings trial = workspace_.Computed();
  if (const archive::Status set = trial.SetFormulas(kind, taken); !set) {
    return FormulasMistake{0, 0, Latin1(set.message())};
  }
  // Filled only on success; after a mistake the caller's vector is as it was.
  if (read != nullptr) *read = std::move(taken);
  return std::nullopt;
}

void ComputedColumnCommands::EditFormulas(ListingKind kind) {
  QStringList shown;
  for (const Formula& formula : workspace_.Computed().Formulas(kind)) shown.append(Latin1(formula.Text()));
  FormulasDialog dialog(
      QString::fromUtf8(workspace_.ListingOf(kind).Name), shown,
      [this, kind](const QStringList& formulas) { return Check(kind, formulas); }, &window_);
  // The same dialog object runs on each turn, so the text typed so far survives a mistake. Giving
  // up returns before the workspace or settings are touched.
  for (;;) {
    if (!dialogs_.RunDialog(dialog)) return;
    std::vector<Formula> read;
    if (const std::optional<FormulasMistake> mistake = Check(kind, dialog.Formulas(), &read)) {
      // Shown again with the mistake, as OK leaves the dialog open on one.
      dialog.ShowMistake(*mistake);
      continue;
    }
    if (const archive::Status set = workspace_.SetFormulas(kind, std::move(read)); !set) {
      dialogs_.ShowMessage(&window_, Latin1(set.message()));
      return;
    }
    break;
  }
  ShowComputedColumns(kind);
  if (settings_ != nullptr) {
    QStringList kept;
    // Read back from the workspace rather than from the dialog, so the settings hold the formulas
    // in force.
    for (const Formula& formula : workspace_.Computed().Formulas(kind)) kept.append(Latin1(formula.Text()));
    settings_->SetFormulas(SettingsName(kind), kept);
  }
  emit computedChanged();
}

void ComputedColumnCommands::ChooseBuildPower() {
  QInputDialog dialog(&window_);
  dialog.setObjectName("BuildPowerDialog");
  dialog.setWindowTitle(tr("Build power"));
  dialog.setLabelText(tr("The units' @BuildSeconds is their BuildTime divided by:"));
  dialog.setInputMode(QInputDialog::DoubleInput);
  dialog.setDoubleDecimals(2);
  // The value is a divisor, so the range leaves out zero; 0.01 is the least that two decimals can
  // express. Decimals and range are set before the value, which the field rounds and clamps to
  // them.
  dialog.setDoubleRange(0.01, 1e9);
  dialog.setDoubleValue(workspace_.Computed().BuildPower());
  if (!dialogs_.RunDialog(dialog)) return;
  if (const archive::Status set = workspace_.SetBuildPower(dialog.doubleValue()); !set) {
    dialogs_.ShowMessage(&window_, Latin1(set.message()));
    return;
  }
  if (settings_ != nullptr) settings_->SetBuildPower(workspace_.Computed().BuildPower());
  // Only values change here, not the set of columns, so the tables are refreshed without
  // ShowComputedColumns.
  for (const ListingKind kind : Listings) hooks_.TableOf(kind).Model().MarksChanged();
  emit computedChanged();
}

}  // namespace marrowick
