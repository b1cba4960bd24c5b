/*
 * Adds the row commands that duplicate and delete definitions to the tables, and carries them out
 * by two routes. A weapon copied, or a definition deleted outside the units table, becomes a step
 * with its file's new bytes on the undo stack of ChangeCommands. A unit is a file of its own, so
 * its copy or removal is queued through files_ as a pending file change instead. Both routes ask
 * the user first, then let PlanDuplicate or PlanDeleteDefinition work out the change, and show the
 * reason when it is refused.
 */
#include "app/changes/definition_file_changes.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/changes/change_commands.h"
#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/tables/shown_table.h"
#include "app/tables/table_sheet.h"
#include "catalogue/changes/change_step.h"
#include "catalogue/changes/definition_files.h"
#include "catalogue/listing/definition_name.h"

namespace marrowick {

namespace {

QString Translated(const char* text) { return QCoreApplication::translate("DefinitionFileChanges", text); }

// A dialog of a question and two buttons, the first of them accepting it.
QDialogButtonBox* QuestionButtons(QDialog& dialog, const QString& question, const QString& accept) {
  // The layout gets the question only. The returned buttons are not in it yet: each caller adds
  // them last, which lets AskName put its input line in between.
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(question, &dialog);
  label->setObjectName("Question");
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(accept, QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

DefinitionFileChanges::DefinitionFileChanges(Workspace& workspace, ChangeCommands& changes, WindowDialogs& dialogs,
                                             QWidget& window, Guard guard, FileSteps files)
    : workspace_(workspace),
      changes_(changes),
      dialogs_(dialogs),
      window_(window),
      guard_(std::move(guard)),
      files_(std::move(files)) {}

DefinitionFileChanges::~DefinitionFileChanges() = default;

void DefinitionFileChanges::AttachListing(ListingKind kind, TableSheet& sheet) {
  // Units are finished inside this block, because their commands queue whole files; the commands
  // added below it make steps on the undo stack.
  if (kind == ListingKind::Units) {
    RowAction(sheet, Translated("Duplicate unit..."), "DuplicateUnit1",
              [this](const ReportRow& row) { DuplicateUnit(row); })
        ->setStatusTip(Translated("Copies the unit's file under a new name; the copy waits on the Files tab "
                                  "until Save All"));
    RowAction(sheet, Translated("Delete definition"), "DeleteDefinition1", [this](const ReportRow& row) {
      DeleteUnit(row);
    })->setStatusTip(Translated("Deletes the unit's file; the deletion waits on the Files tab until Save All"));
    return;
  }
  if (kind == ListingKind::Weapons) {
    // Kept so that DuplicateWeapon can choose the copy's row in this table; it checks for null
    // before using it.
    weapons_ = sheet.Shown();
    RowAction(sheet, Translated("Duplicate weapon..."), "DuplicateWeapon1",
              [this](const ReportRow& row) { DuplicateWeapon(row); });
  }
  // kind is captured by copy, since the command runs long after this call has returned.
  RowAction(sheet, Translated("Delete definition"), "DeleteDefinition1",
            [this, kind](const ReportRow& row) { DeleteDefinition(kind, row); });
}

QAction* DefinitionFileChanges::RowAction(TableSheet& sheet, const QString& caption, const char* name,
                                          const std::function<void(const ReportRow&)>& command) {
  // The sheet holds it: tests and scripts find it there by its name.
  auto* action = new QAction(caption, &sheet.Sheet());
  action->setObjectName(name);
  ShownTable* table = sheet.Shown();
  // table and command are captured by value because the action fires after this method has
  // returned. With this object as the context, the connection ends when the object is destroyed.
  connect(action, &QAction::triggered, this, [this, table, command] {
    guard_([&] {
      // Text in an open cell editor is not a change yet. It is applied before the command plans
      // from the file's bytes, or the plan would miss it. The current row is looked up only
      // afterwards, since applying an edit can build rows again.
      changes_.FinishCellEdits();
      // The row the menu was opened on: a right-click makes it the current one.
      if (const ReportRow* row = table != nullptr ? table->CurrentRow() : nullptr) command(*row);
    });
  });
  sheet.AddRowAction(action);
  return action;
}

void DefinitionFileChanges::DuplicateWeapon(const ReportRow& row) {
  const Listing listing = workspace_.ListingOf(ListingKind::Weapons);
  const std::string name = DefinitionName(listing.View, row);
  const std::optional<std::string> newName =
      AskName(MessageText("The name of the new weapon, a copy of " + name + ":"), MessageText(name + "_COPY"));
  // Nothing comes back both on Cancel and for a name that AskName refused with its own message, so
  // there is nothing to say here.
  if (!newName) return;
  const PlannedFileChange plan = PlanDuplicate(workspace_, ListingKind::Weapons, row, *newName);
  if (!plan.ok()) {
    dialogs_.ShowMessage(&window_, MessageText("The weapon is not duplicated: " + plan.outcome.sentence + "."));
    return;
  }
  // Copied before the push, which builds the rows of this file again: row may no longer be usable
  // after it.
  const std::string file = row.Data->UnpackedFile;
  const std::string archive = row.Data->ParentFile;
  PushPlan(ListingKind::Weapons, "Duplicate " + name + " as " + *newName + " (ID " + std::to_string(plan.Number) + ")",
           row, plan.Bytes);
  // The copy is the row chosen now, wherever the sort puts it.
  const auto rows = listing.View.Rows();
  for (std::size_t i = 0; i < rows.size() && weapons_ != nullptr; ++i) {
    const ReportRow& copy = *rows[i];
    // The original weapon shares archive and file with its copy, and another archive can hold a
    // file of the same path, so only all three together identify the copy. If no row matches, the
    // selection stays as it is.
    if (copy.Data != nullptr && copy.Data->ParentFile == archive && copy.Data->UnpackedFile == file &&
        copy.SectionName == *newName) {
      weapons_->SelectReportRow(static_cast<int>(i));
      break;
    }
  }
}

void DefinitionFileChanges::DuplicateUnit(const ReportRow& row) {
  // The tables know the saved archives only: a unit file that waits to be added, moved
  // or replaced would escape the checks of the new name and UnitNumber.
  if (files_.AnyIn("units")) {
    dialogs_.ShowMessage(&window_, Translated("The unit is not duplicated: changes of files in the units folder wait "
                                              "on the Files tab. Save them first (Save All), so that the new unit's "
                                              "name and UnitNumber are checked against them."));
    return;
  }
  const std::string name = DefinitionName(workspace_.ListingOf(ListingKind::Units).View, row);
  const std::optional<std::string> newName =
      AskName(MessageText("The name of the new unit, a copy of " + name +
                          " (a new file in units, waiting on the Files tab until Save All):"),
              MessageText(name + "_COPY"));
  if (!newName) return;
  const PlannedFileChange plan = PlanDuplicate(workspace_, ListingKind::Units, row, *newName);
  // From here on an empty text means success. It holds either the plan's refusal or what
  // files_.Add answers, so both kinds of failure end in the one message below.
  QString why = plan.ok() ? QString() : MessageText(plan.outcome.sentence);
  if (plan.ok()) {
    PendingFileChange change;
    change.Kind = archive::FileChangeKind::Put;
    change.Path = plan.Path;
    const auto* bytes = reinterpret_cast<const std::byte*>(plan.Bytes.data());
    // The pending change gets its own copy of the bytes, because plan ends with this method while
    // the change waits until Save All. Both pointers count bytes: a text of 5 characters gives a
    // vector of 5.
    change.Content = std::make_shared<const std::vector<std::byte>>(bytes, bytes + plan.Bytes.size());
    why = files_.Add({plan.Archive,
                      "copy " + name + " as " + *newName + " (UnitNumber " + std::to_string(plan.Number) + ")",
                      {std::move(change)}});
  }
  if (!why.isEmpty()) dialogs_.ShowMessage(&window_, Translated("The unit is not duplicated: %1.").arg(why));
}

void DefinitionFileChanges::DeleteUnit(const ReportRow& row) {
  // A row without a file behind it has nothing to delete, and everything below reads row.Data.
  if (row.Data == nullptr) return;
  const std::string name = DefinitionName(workspace_.ListingOf(ListingKind::Units).View, row);
  // Save All writes the tables' changes first: the file would then no longer be the one
  // whose removal waits, and the removal would be refused.
  if (workspace_.Record().IsPending(*row.Data) || workspace_.Record().HoldsText(*row.Data)) {
    dialogs_.ShowMessage(&window_, MessageText("The unit is not deleted: " + row.Data->UnpackedFile +
                                               " has changes waiting in the tables. Save them (Save All) or undo "
                                               "them first."));
    return;
  }
  if (!AskToDelete(MessageText("Delete the unit " + name + ", its file " + row.Data->UnpackedFile + " in " +
                               row.Data->ParentFile +
                               "?\n\nThe file goes when the changes are saved; Undo on the "
                               "Files tab brings it back until then.")))
    return;
  // Planned after the answer, from what the workspace holds once the question is closed.
  const PlannedFileChange plan = PlanDeleteDefinition(workspace_, ListingKind::Units, row);
  QString why = plan.ok() ? QString() : MessageText(plan.outcome.sentence);
  if (plan.ok()) {
    PendingFileChange change;
    change.Kind = archive::FileChangeKind::Remove;
    change.Path = plan.Path;
    // What the plan saw of the file travels with the removal, so that a save can refuse it when
    // the file has become a different one. That is why a unit with waiting changes is turned away
    // above.
    change.Expected = plan.Expected;
    why = files_.Add({plan.Archive, "delete " + plan.Path, {std::move(change)}});
  }
  if (!why.isEmpty()) dialogs_.ShowMessage(&window_, Translated("The unit is not deleted: %1.").arg(why));
}

void DefinitionFileChanges::DeleteDefinition(ListingKind kind, const ReportRow& row) {
  // A unit goes as a whole file, which a step of changed bytes cannot express, so a call for Units
  // takes the same route as the command in the units table.
  if (kind == ListingKind::Units) {
    DeleteUnit(row);
    return;
  }
  const Listing listing = workspace_.ListingOf(kind);
  const std::string name = DefinitionName(listing.View, row);
  if (row.Data == nullptr) return;
  const std::string where = row.Data->UnpackedFile + " in " + row.Data->ParentFile;
  if (!AskToDelete(MessageText("Delete " + name + " from " + where +
                               "?\n\nThe definition goes when the changes "
                               "are saved; Undo brings it back until then.")))
    return;
  const PlannedFileChange plan = PlanDeleteDefinition(workspace_, kind, row);
  if (!plan.ok()) {
    dialogs_.ShowMessage(&window_, MessageText("The definition is not deleted: " + plan.outcome.sentence + "."));
    return;
  }
  // plan.Bytes is the whole new text of the file, not just the part that goes; the other
  // definitions in it are carried along.
  PushPlan(kind, "Delete " + name, row, plan.Bytes);
}

void DefinitionFileChanges::PushPlan(ListingKind kind, const std::string& text, const ReportRow& row,
                                     std::string bytes) {
  // A section copied or deleted changes the bytes of its own file, as a change of values
  // does; a step without values is saved as a whole text.
  ChangeStep step;
  step.Text = text;
  // Holds the file's text as it is now and as it will be, which lets the step be undone and done
  // again. The new bytes must have been planned from this same text: a change pushed between the
  // plan and this line would be overwritten by the step.
  step.Entries.push_back({row.Data, workspace_.ListingOf(kind).Sectioned, row.Data->Data, std::move(bytes)});
  // Applies the step at once, as a new command on the undo stack.
  changes_.Push(std::move(step));
}

// Returns the typed name without blanks around it, one byte per character, or nothing on Cancel or
// for a character that does not fit. An empty name comes back as an empty string, not as nothing,
// so it still reaches PlanDuplicate.
std::optional<std::string> DefinitionFileChanges::AskName(const QString& question, const QString& suggested) {
  QDialog dialog(&window_);
  dialog.setObjectName("NewNameDialog");
  dialog.setWindowTitle(Translated("New name"));
  QDialogButtonBox* buttons = QuestionButtons(dialog, question, Translated("Duplicate"));
  auto* line = new QLineEdit(suggested, &dialog);
  line->setObjectName("NewName");
  // The suggestion starts selected, so typing replaces it and Return accepts it: a weapon called
  // GUN is offered as GUN_COPY.
  line->selectAll();
  // The question is the only item so far, so index 1 puts the line right under it, and the buttons
  // added next come last. The cast holds because QuestionButtons gave the dialog a QVBoxLayout.
  static_cast<QVBoxLayout*>(dialog.layout())->insertWidget(1, line);
  dialog.layout()->addWidget(buttons);
  if (!dialogs_.RunDialog(dialog)) return std::nullopt;
  const QString typed = line->text().trimmed();
  // A definition file holds one byte per character.
  for (const char32_t character : typed.toUcs4()) {
    // toLatin1 below has no byte for a character above 0xFF and would alter the name silently, so
    // the whole name is refused instead.
    if (character > 0xFF) {
      dialogs_.ShowMessage(&window_, Translated("The name holds a character that a definition file cannot hold: "
                                                "nothing is duplicated."));
      return std::nullopt;
    }
  }
  const QByteArray bytes = typed.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// True only when the dialog was accepted with Delete; the callers then go on to plan the deletion,
// and otherwise leave everything as it is.
bool DefinitionFileChanges::AskToDelete(const QString& question) {
  QDialog dialog(&window_);
  dialog.setObjectName("DeleteDefinitionDialog");
  dialog.setWindowTitle(Translated("Delete definition"));
  QDialogButtonBox* buttons = QuestionButtons(dialog, question, Translated("Delete"));
  dialog.layout()->addWidget(buttons);
  return dialogs_.RunDialog(dialog);
}

}  // namespace marrowick
