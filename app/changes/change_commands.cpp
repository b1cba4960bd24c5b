/*
 * Turns values changed in the listing tables into steps that can be undone, and writes them to the
 * archives on request. A cell text, a batch dialog or a CSV file gives a preview, which becomes a
 * ChangeStep; Push puts it on the undo stack, whose call of redo() applies it through Swap. Swap
 * changes the workspace's DiskRecord, which knows what is pending, and Refresh then builds the
 * touched rows again. Saving runs archive by archive and asks about conflicts until the archive is
 * written or the user stops. The commands finish open cell editors first, and steps are rewritten
 * when their entries move or are given up.
 */
#include "app/changes/change_commands.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QUndoStack>
#include <QWidget>

#include "app/changes/cell_value_editor.h"
#include "app/changes/change_preview_dialog.h"
#include "app/changes/change_values_dialog.h"
#include "app/dialogs/message_text.h"
#include "app/dialogs/save_wait.h"
#include "app/dialogs/window_dialogs.h"
#include "app/edit_page/edit_page.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/report_table_model.h"
#include "app/tables/shown_table.h"
#include "app/tables/window_tables.h"
#include "archive/system/atomic_file.h"
#include "catalogue/changes/batch_change.h"
#include "catalogue/changes/csv_import.h"
#include "catalogue/changes/edit_page_session.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/listing/row_builder.h"
#include "store/messages/changed_on_disk.h"
#include "store/messages/name_list.h"

namespace marrowick {

namespace {

// The steps that Undo can go back through.
constexpr int UndoLimit = 100;

// A CSV of every definition of a large mod is a few MiB.
constexpr std::uint64_t MaxCsvSize = 256u << 20;

QString Translated(const char* text) { return QCoreApplication::translate("ChangeCommands", text); }

// "1 definition", "12 definitions".
std::string Counted(int count, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so a count of 0 reads "0 definitions".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A message and what else there is to say, in one text.
std::string Joined(const std::string& first, const std::string& second) {
  // The blank line goes only between two texts that both say something, so notes can be joined one
  // after another starting from an empty one.
  if (second.empty()) return first;
  if (first.empty()) return second;
  return first + "\n\n" + second;
}

// A character that no byte stands for.
std::optional<char32_t> CharacterBeyondOneByte(const QString& text) {
  // toUcs4 puts surrogate pairs together, so a character above U+FFFF is reported whole. An é
  // (U+00E9) passes, since it is at most 0xFF; a euro sign (U+20AC) is returned.
  for (const char32_t character : text.toUcs4()) {
    if (character > 0xFF) return character;
  }
  return std::nullopt;
}

// Latin-1 gives one byte per character, é becoming 0xE9. It has no byte for anything above 0xFF,
// so the text must have passed CharacterBeyondOneByte first, as in EditCell.
std::string Bytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// One line of the question about a value both programs changed: "VELSCOUT MaxDamage:
// on disk now 299, yours 333, as read 310".
std::string ConflictLine(const ValueConflict& conflict) {
  const std::string file = conflict.Entry != nullptr ? conflict.Entry->UnpackedFile : std::string();
  // Only a SameValue conflict has three values to set side by side. The other kinds are put in
  // words by ConflictPhrase, after the definition and its file, or after the file alone when no
  // definition is named.
  if (conflict.Kind != ConflictKind::SameValue) {
    const std::string what = conflict.Definition.empty() ? file : conflict.Definition + " (" + file + ")";
    return what + ": " + ConflictPhrase(conflict);
  }
  return conflict.Definition + " " + conflict.Key + ": on disk now " + ShownValue(conflict.Theirs) + ", yours " +
         ShownValue(conflict.Ours) + ", as read " + ShownValue(conflict.Read);
}

// The answer to every conflict of a question.
ConflictAnswers AnswerAll(Side side) {
  // The side is captured by value, so the answer can be kept in a save request after this call has
  // returned. The conflict itself is not looked at.
  return [side](const ValueConflict&) { return std::optional<Side>(side); };
}

// One step of changes on the undo stack: a cell edit, a batch change, an import.
class ChangeCommand : public QUndoCommand {
 public:
  // The base class is initialised before step_, so the step's text is read while step is still
  // whole; only then is it moved.
  ChangeCommand(ChangeCommands& owner, ChangeStep step)
      : QUndoCommand(MessageText(step.Text)), owner_(owner), step_(std::move(step)) {}

  // Handed out to be changed, so that RewriteSteps can edit a step where it stands on the stack.
  ChangeStep& Step() { return step_; }

  // QUndoStack calls this from push() too, so it also applies a change for the first time. When
  // the step no longer fits, the command is marked obsolete and the stack deletes it. While the
  // stack is being rebuilt nothing is done, since the record already holds the change.
  void redo() override {
    if (!owner_.Rebuilding() && !owner_.Redo(step_)) setObsolete(true);
  }
  void undo() override {
    if (!owner_.Rebuilding() && !owner_.Undo(step_)) setObsolete(true);
  }

 private:
  ChangeCommands& owner_;
  ChangeStep step_;
};

// The stack's commands are all ChangeCommands of the stack's owner, which may rewrite
// their steps.
ChangeCommand& CommandAt(const QUndoStack& stack, int index) {
  // QUndoStack hands out its commands as const. The index must lie in 0 to count() - 1; outside
  // that command() gives a null pointer, which would be dereferenced here.
  return *const_cast<ChangeCommand*>(static_cast<const ChangeCommand*>(stack.command(index)));
}

bool InTable(const AllUnpacked& table, const UnPacked& entry) { return SlotIndexOf(table, &entry).has_value(); }

}  // namespace

// The order in the body matters. The undo limit is set while the stack is empty, the only time Qt
// accepts it, and the commands are made before ShowCommandState first runs, since it dereferences
// their actions.
ChangeCommands::ChangeCommands(Workspace& workspace, EditSession& editSession, const EditPage& page,
                               WindowTables& tables, WindowDialogs& dialogs, QWidget& window, Guard guard)
    : workspace_(workspace),
      editSession_(editSession),
      dialogs_(dialogs),
      page_(page),
      tables_(tables),
      guard_(std::move(guard)),
      window_(window),
      undoStack_(std::make_unique<QUndoStack>()) {
  undoStack_->setObjectName("UndoStack");
  // Each step keeps its files' bytes before and after; a batch over every unit of a
  // large mod keeps a few MB.
  undoStack_->setUndoLimit(UndoLimit);
  // Undo and Redo step through the changes made in the tables; the Edit Page's editor
  // keeps Ctrl+Z and Ctrl+Shift+Z for its own typing (the commands are off while the
  // page shows).
  MakeCommands(*this, window_, guard_,
               {
                   {&SaveAll1, "SaveAll1", tr("Save &All"), Qt::CTRL | Qt::SHIFT | Qt::Key_S, [this] { SaveAll(); }},
                   {&ImportChanges1, "ImportChanges1", tr("&Import changes..."), {}, [this] { ImportChanges(); }},
                   {&Undo1, "Undo1", tr("&Undo"), Qt::CTRL | Qt::Key_Z, [this] { Undo(); }},
                   {&Redo1, "Redo1", tr("&Redo"), Qt::CTRL | Qt::SHIFT | Qt::Key_Z, [this] { Redo(); }},
                   {&UndoLastSave1, "UndoLastSave1", tr("Undo last sa&ve"), {}, [this] { UndoLastSave(); }},
                   {&ChangeValues1, "ChangeValues1", tr("C&hange values..."), Qt::CTRL | Qt::Key_H,
                    [this] { ChangeValues(); }},
               });
  // Three things can change what the commands may do: the place in the undo stack, the pending
  // changes, and the table in front. Each leads to the same full recalculation, and the call after
  // them sets the first state.
  connect(undoStack_.get(), &QUndoStack::indexChanged, this, [this] { ShowCommandState(); });
  connect(this, &ChangeCommands::PendingChanged, this, [this] { ShowCommandState(); });
  connect(&tables_, &WindowTables::FrontChanged, this, [this] { ShowCommandState(); });
  ShowCommandState();
}

// Works everything out anew from the stack, the page and the tables, so it can be called at any
// time after the commands are made and in any order with the signals.
void ChangeCommands::ShowCommandState() {
  const QUndoStack& stack = *undoStack_;
  // While the Edit Page shows, its editor has Ctrl+Z, and the tables stay as they are.
  const bool tables = !page_.Shown();
  // A single & in an action's text marks its shortcut letter. Definition and file names in a
  // step's text may hold one, so "A&B" is written "A&&B" to show as it is. The text is taken by
  // value, so the stack's own copy stays as it was.
  const auto escaped = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
  Undo1->setEnabled(tables && stack.canUndo());
  Undo1->setText(stack.canUndo() ? tr("&Undo %1").arg(escaped(stack.undoText())) : tr("&Undo"));
  Redo1->setEnabled(tables && stack.canRedo());
  Redo1->setText(stack.canRedo() ? tr("&Redo %1").arg(escaped(stack.redoText())) : tr("&Redo"));
  UndoLastSave1->setEnabled(tables && CanUndoLastSave());
  const bool listing = tables_.ListingInFront().has_value();
  // Change values works on the rows of the table in front: nothing to change in a
  // table without rows shown.
  ChangeValues1->setEnabled(listing && tables_.TableOf(*tables_.ListingInFront()).ShownCount() > 0);
  ImportChanges1->setEnabled(listing);
  // Not tied to the Edit Page being hidden, unlike Undo and Redo, and it counts the work held in
  // others_ as well as the tables' changes.
  SaveAll1->setEnabled(AnyWorkPending());
}

ChangeCommands::~ChangeCommands() {
  // The commands call back into this object, and the tables ask it for their marks:
  // neither may reach it once it is gone.
  rebuilding_ = true;
  // ShowCommandState listens to the stack and dereferences undoStack_, so a signal sent while the
  // stack is being destroyed would reach a pointer that is already empty.
  undoStack_->blockSignals(true);
  undoStack_.reset();
  // The editors' handlers hold this object and their table, so they go before the tables are
  // reset. The attached tables must still exist at this point, as the loop below calls each one.
  cellEditors_.clear();
  for (ShownTable* table : attached_) {
    table->Model().SetRowMark({});
    table->Model().SetCellMark({});
    table->Model().SetCellsEditable(false);
  }
}

// The functions given to the model and the editor keep this object and the table's address, so the
// table must stay where it is until the destructor has run. The report is asked for at each call
// rather than kept.
void ChangeCommands::AttachListing(ListingKind /*kind*/, ShownTable& table, FrozenColumnView& view) {
  table.Model().SetCellsEditable(true);
  table.Model().SetRowMark([this](const ReportRow& row) { return IsMarked(row); });
  ShownTable* shown = &table;
  // A value is known to the record by its key, which is the column's caption. The range is checked
  // first because Column() is asked with the same number.
  table.Model().SetCellMark([this, shown](const ReportRow& row, int column) {
    const ReportView& report = shown->Report();
    return column >= 0 && column < report.ColumnCount() && IsCellMarked(row, report.Column(column).Caption);
  });
  attached_.push_back(shown);
  // The handlers are given by position, so their order must stay that of the members of Handlers:
  // why not, apply, refuse, guard. Two neighbours with different signatures would not compile if
  // swapped, but the order is still the only link between them.
  cellEditors_.push_back(std::make_unique<CellValueEditor>(
      table, view,
      CellValueEditor::Handlers{[this, shown](const ReportRow& row, int column) {
                                  return CellNotEditable(shown->Report(), row, column);
                                },
                                [this, shown](const ReportRow& row, int column, const QString& text) {
                                  EditCell(shown->Report(), row, column, text);
                                },
                                [this](const QString& message) { dialogs_.ShowMessage(&window_, message); },
                                [this](const std::function<void()>& handler) { guard_(handler); }}));
}

// A row without data stands for no definition the record could know, so it has no mark.
bool ChangeCommands::IsMarked(const ReportRow& row) const {
  return row.Data != nullptr && Record().IsDefinitionChanged(*row.Data, row.Section);
}

bool ChangeCommands::IsCellMarked(const ReportRow& row, const std::string& key) const {
  return row.Data != nullptr && Record().IsValueChanged(*row.Data, row.Section, key);
}

// The namespace has to be written out: inside the class the plain name finds this member, not the
// free function that words the count.
QString ChangeCommands::PendingText() const { return MessageText(marrowick::PendingText(Record().Count())); }

// Closing an editor may apply its text and so push a step and rebuild rows. Callers therefore do
// this before they read the selection, the pending count or the undo stack.
void ChangeCommands::FinishCellEdits() {
  for (const auto& editing : cellEditors_) editing->Finish();
}

// ---- Cells ----------------------------------------------------------------------------

std::optional<QString> ChangeCommands::CellNotEditable(const ReportView& view, const ReportRow& row, int column) const {
  if (row.Data == nullptr || column < 0 || column >= view.ColumnCount()) return Translated("This cell is no value.");
  const std::string& key = view.Column(column).Caption;
  // The leading :: picks the free function of the same name, which judges the definition itself;
  // this member only adds the check of the row and column and the wording.
  if (const std::optional<std::string> reason = ::marrowick::CellNotEditable(*row.Data, row.Section, key)) {
    return MessageText("Cannot change " + key + " of " + DefinitionName(view, row) + ": " + *reason + ".");
  }
  return std::nullopt;
}

// Runs the text through the same preview as a batch change, with one row and one request, so that
// a cell edit and a batch follow the same rules. Each refusal comes before Push, which is the
// first place where anything is changed.
void ChangeCommands::EditCell(const ReportView& view, const ReportRow& row, int column, const QString& text) {
  if (row.Data == nullptr || column < 0 || column >= view.ColumnCount()) return;
  const std::string key = view.Column(column).Caption;
  const std::string name = DefinitionName(view, row);
  const auto refuse = [&](const QString& reason) {
    dialogs_.ShowMessage(&window_, MessageText("Cannot change " + key + " of " + name + ": ") + reason);
  };
  if (const std::optional<char32_t> character = CharacterBeyondOneByte(text)) {
    refuse(Translated("'%1' cannot be written, since a definition file holds only characters of one byte. "
                      "Nothing was changed.")
               .arg(QString::fromUcs4(&*character, 1)));
    return;
  }
  // Every character fits one byte by now, so Bytes loses nothing.
  const BatchRequest request{key, BatchOperation::SetTo, Bytes(text)};
  if (const std::optional<std::string> problem = BatchRequestProblem(request, row.Section >= 0)) {
    refuse(MessageText(*problem + ". Nothing was changed."));
    return;
  }
  // The row may not be found in the view; then there is no cell to change, and the text is dropped
  // without a message.
  const int index = view.IndexOf(row);
  if (index < 0) return;
  ValueChangePreview preview = PreviewBatch(view, std::span(&index, 1), std::span(&request, 1));
  // The first value left out for a real reason refuses the edit. Unchanged is passed over: it
  // leaves Changes empty, and the edit then ends silently below.
  for (const LeftOutValue& value : preview.LeftOut) {
    if (value.Kind == LeftOutKind::Unchanged) continue;
    refuse(MessageText(value.Reason + ". Nothing was changed."));
    return;
  }
  if (preview.Changes.empty()) return;  // the cell holds that value already
  Push(StepOf(std::move(preview), "Change " + key + " of " + name));
}

// ---- Change values and Import changes -------------------------------------------------

void ChangeCommands::ChangeValues() {
  FinishCellEdits();
  ShownTable* table = tables_.CurrentTable();
  // Gives nothing when the table in front does not show one of the workspace's listings.
  const std::optional<Listing> listing = table != nullptr ? ListingOf(table->Report()) : std::nullopt;
  if (!listing) return;
  const std::string tableName = listing->Name;
  // Two or more rows chosen: those; else every row shown.
  std::vector<int> rows = table->SelectedRows();
  std::string scope;
  // A single selected row does not count as a choice: with 1 of 40 shown rows selected all 40 are
  // taken, with 3 selected only those 3.
  if (rows.size() >= 2) {
    scope = "Changes the " + Counted(static_cast<int>(rows.size()), "selected row", "selected rows") + " of the " +
            tableName + " table.";
  } else {
    rows = table->ShownRows();
    const std::string counted = Counted(static_cast<int>(rows.size()), "row", "rows");
    scope = table->Filtered() ? "Changes the " + counted + " of the " + tableName + " table that the filter shows."
                              : "Changes every row of the " + tableName + " table: " + counted + ".";
  }
  // Only the branch for shown rows can end up here, as a selection has at least two.
  if (rows.empty()) {
    dialogs_.ShowMessage(&window_, MessageText("The " + tableName + " table shows no rows to change."));
    return;
  }
  // The rows are moved into the dialog, so their number had to go into the scope text before this.
  ChangeValuesDialog dialog(listing->View, std::move(rows), listing->Sectioned, MessageText(scope),
                            table->View().currentIndex().column(), &window_);
  if (!dialogs_.RunDialog(dialog) || dialog.Preview().Changes.empty()) return;
  // Taken on its own line, because TakePreview moves the preview out of the dialog, and the order
  // in which arguments are evaluated is not fixed.
  std::string text = dialog.StepText();
  Push(StepOf(dialog.TakePreview(), std::move(text)));
  // The keys go back to the table, whatever had them before: Ctrl+Z then undoes the
  // change rather than the typing in the filter line.
  table->View().setFocus(Qt::OtherFocusReason);
}

// Reads the file, matches its lines to the listing in front and shows the result; nothing changes
// until the dialog is confirmed and the step is pushed. Problems with single lines or columns
// become notes and do not stop the rest.
void ChangeCommands::ImportChanges() {
  FinishCellEdits();
  ShownTable* table = tables_.CurrentTable();
  const std::optional<Listing> listing = table != nullptr ? ListingOf(table->Report()) : std::nullopt;
  if (!listing) return;
  const std::optional<QString> picked =
      dialogs_.PickImportFile(&window_, importFolder_.isEmpty() ? QDir::currentPath() : importFolder_);
  if (!picked || picked->isEmpty()) return;
  // Kept as soon as a file is picked, so the next import starts in this folder even when this one
  // fails.
  importFolder_ = QFileInfo(*picked).absolutePath();
  const std::string fileName = PathBytes(QFileInfo(*picked).fileName());
  // Reads up to one byte past the limit: a file of exactly 268,435,456 bytes (256 MiB) is taken,
  // while one more byte makes the size check below fail without the rest being read.
  const auto bytes = archive::ReadToEnd(PathBytes(*picked), MaxCsvSize + 1);
  if (!bytes) {
    dialogs_.ShowMessage(&window_, MessageText("No changes were imported: " + bytes.message() + "."));
    return;
  }
  if (bytes->size() > MaxCsvSize) {
    dialogs_.ShowMessage(&window_, MessageText("No changes were imported: " + fileName + " holds more than " +
                                               std::to_string(MaxCsvSize >> 20) + " MiB."));
    return;
  }
  const std::string csv(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  CsvImportPreview preview = PreviewCsvImport(csv, listing->View, &listing->Unlisted, listing->Name);
  if (preview.outcome == ImportOutcome::NotRead) {
    const std::string text = "No changes were imported from " + fileName + ": " + preview.outcome.sentence + ".";
    dialogs_.ShowMessage(&window_, MessageText(text));
    return;
  }
  QStringList notes;
  for (const std::string& column : preview.IgnoredColumns) notes.append(MessageText(column + "; left alone"));
  for (const CsvLineProblem& line : preview.Unmatched)
    notes.append(MessageText("line " + std::to_string(line.Line) + ": " + line.Reason + "; not applied"));
  const std::string read = fileName + ": " + Counted(preview.LinesRead, "line", "lines") + " read, " +
                           std::to_string(preview.LinesMatched) + " of them matched to definitions of the " +
                           listing->Name + " table.";
  // All three must be empty. With no change but a left-out value or a note, the dialog still
  // opens, so that the user sees why lines were not applied.
  if (preview.Values.Changes.empty() && !preview.Values.AnyLeftOut() && notes.isEmpty()) {
    dialogs_.ShowMessage(&window_, MessageText(read + "\nEvery value is as the table shows it: nothing to import."));
    return;
  }
  ChangePreviewDialog dialog("ImportChangesDialog", Translated("Import changes"), MessageText(read), preview.Values,
                             notes, &window_);
  if (!dialogs_.RunDialog(dialog) || preview.Values.Changes.empty()) return;
  // The number of changes is read here, before the preview is moved into the step.
  const std::string text =
      "Import " + Counted(static_cast<int>(preview.Values.Changes.size()), "change", "changes") + " from " + fileName;
  Push(StepOf(std::move(preview.Values), text));
}

// ---- Steps and the undo stack ---------------------------------------------------------

void ChangeCommands::Push(ChangeStep step) { undoStack_->push(new ChangeCommand(*this, std::move(step))); }

// If an editor is open, its text is applied first. When that makes a new step, this step is the
// one undone.
void ChangeCommands::Undo() {
  FinishCellEdits();
  undoStack_->undo();
}

// Finishing an edit may push a new step, and a push removes the steps that could be redone; then
// there is nothing left to redo.
void ChangeCommands::Redo() {
  FinishCellEdits();
  undoStack_->redo();
}

bool ChangeCommands::Redo(const ChangeStep& step) { return Swap(step, true); }
bool ChangeCommands::Undo(const ChangeStep& step) { return Swap(step, false); }

// Applies the step or takes it back, and tells the command whether it fitted; on false the command
// leaves the stack. An error raised while the record is changed also gives false, because done is
// set only afterwards.
bool ChangeCommands::Swap(const ChangeStep& step, bool forward) {
  bool done = false;
  guard_([&] {
    DiskRecord& record = workspace_.Record();
    const std::vector<UnPacked*> misfits = forward ? record.Apply(step) : record.Revert(step);
    if (!misfits.empty()) {
      // Only the first file that does not fit is named, though there may be several.
      const UnPacked& entry = *misfits.front();
      dialogs_.ShowMessage(&window_, MessageText(std::string(forward ? "Cannot redo" : "Cannot undo") + " \"" +
                                                 step.Text + "\": " + entry.UnpackedFile + " in " + entry.ParentFile +
                                                 " was changed since in another way. The step is taken off the list."));
      return;
    }
    std::vector<UnPacked*> entries;
    entries.reserve(step.Entries.size());
    for (const EntryBytesChange& change : step.Entries) entries.push_back(change.Entry);
    // Set before the rows are built: the record holds the change from here on, so an error in
    // Refresh must not make the stack drop a step that was carried out.
    done = true;
    Refresh(entries);
  });
  // Sent on failure too, and outside the guarded part, so the commands' state is brought up to
  // date however the attempt ended.
  emit PendingChanged();
  return done;
}

// Lets rewrite edit each step in place, both those done and those undone. The stack is rebuilt
// only if a step ends up without entries; rewrite itself must not push or remove commands, as the
// loop runs over the stack by index.
void ChangeCommands::RewriteSteps(const std::function<void(ChangeStep&)>& rewrite) {
  bool emptied = false;
  for (int i = 0; i < undoStack_->count(); ++i) {
    ChangeStep& step = CommandAt(*undoStack_, i).Step();
    rewrite(step);
    emptied = emptied || step.Entries.empty();
  }
  if (!emptied) return;
  // A step without files goes: the stack is built again from the others, at the same
  // place among them, without doing or undoing any.
  std::vector<ChangeStep> kept;
  int keptIndex = 0;
  for (int i = 0; i < undoStack_->count(); ++i) {
    ChangeStep& step = CommandAt(*undoStack_, i).Step();
    if (step.Entries.empty()) continue;
    // Counts the kept steps that are done. With 5 steps, index 3 and the second one emptied, 4 are
    // kept and keptIndex is 2: the first and third are done, the last two can still be redone.
    if (i < undoStack_->index()) ++keptIndex;
    kept.push_back(std::move(step));
  }
  // push() calls redo() and setIndex() calls undo(). With this flag set both do nothing, otherwise
  // the rebuild would apply and revert changes that the record already has right.
  rebuilding_ = true;
  undoStack_->clear();
  for (ChangeStep& step : kept) undoStack_->push(new ChangeCommand(*this, std::move(step)));
  // After the pushes the index stands behind the last step, so this walks back to where the user
  // was.
  undoStack_->setIndex(keptIndex);
  rebuilding_ = false;
}

// ---- The tables -----------------------------------------------------------------------

std::optional<Listing> ChangeCommands::ListingOf(const ReportView& view) {
  for (const Listing& listing : workspace_.Listings()) {
    // Compared by address, so a view counts only if it is the very one the workspace holds, not
    // one with equal rows.
    if (&listing.View == &view) return listing;
  }
  return std::nullopt;
}

std::optional<Listing> ChangeCommands::ListingOf(const UnPacked& entry) {
  for (const Listing& listing : workspace_.Listings()) {
    if (InTable(listing.Table, entry)) return listing;
  }
  return std::nullopt;
}

// Builds the rows of the given entries again and leaves the user where they were. The selection is
// remembered as places before the rebuild and found again after it, since row numbers may no
// longer mean the same rows.
void ChangeCommands::Refresh(const std::vector<UnPacked*>& entries) {
  ShownTable* table = tables_.CurrentTable();
  const std::vector<RowPlace> chosen = table != nullptr ? table->SelectedPlaces() : std::vector<RowPlace>();
  const int column = table != nullptr ? table->View().currentIndex().column() : -1;
  std::vector<std::string> unread;
  {
    // The listings whose rows change are read again once, as a whole.
    const std::vector<ReportTableModel*> models = tables_.ListingModels();
    std::vector<ReportTableModel*> changed;
    std::vector<std::pair<Listing, std::vector<UnPacked*>>> work;
    const auto listings = workspace_.Listings();
    for (std::size_t i = 0; i < listings.size(); ++i) {
      std::vector<UnPacked*> mine;
      for (UnPacked* entry : entries) {
        if (InTable(listings[i].Table, *entry)) mine.push_back(entry);
      }
      if (mine.empty()) continue;
      // Models and listings are paired by position, so both lists must keep the same order. A
      // listing without a model still has its rows refreshed.
      if (i < models.size()) changed.push_back(models[i]);
      work.emplace_back(listings[i], std::move(mine));
    }
    // Covers the ranking of copies as well as the rows, and has ended before the selection is
    // restored below.
    BulkChangeScope bulk(changed);
    bulk.Begin();
    for (auto& [listing, mine] : work) {
      const FillReport report =
          RefreshEntries(listing.View, listing.Table, listing.Sectioned, mine, workspace_.HeldBackFor(listing.View));
      // Only gathered here. The messages are shown at the very end, when the tables, selection and
      // marks are whole again, because a dialog lets the window repaint.
      for (const UnreadDefinition& file : report.Unread) unread.push_back(file.Message);
    }
    // A changed name may hide a copy elsewhere, or no longer hide one.
    workspace_.RankCopies();
  }
  if (table != nullptr) {
    table->SelectPlaces(chosen);
    const QModelIndex current = table->View().currentIndex();
    // SelectPlaces restores rows; the column of the focus is put back separately, and NoUpdate
    // keeps that from altering the selection.
    if (current.isValid() && column >= 0) {
      table->View().selectionModel()->setCurrentIndex(current.sibling(current.row(), column),
                                                      QItemSelectionModel::NoUpdate);
    }
  }
  MarksChanged();
  emit TablesChanged();
  for (const std::string& message : unread) dialogs_.ShowMessage(&window_, MessageText(message));
}

// Runs over all listing models, since a mark can change in a table whose rows were not rebuilt, as
// after a save.
void ChangeCommands::MarksChanged() {
  for (ReportTableModel* model : tables_.ListingModels()) model->MarksChanged();
}

// ---- Saving ---------------------------------------------------------------------------

QString ChangeCommands::ConflictQuestion(const std::string& archive,
                                         const std::vector<ValueConflict>& conflicts) const {
  std::vector<std::string> lines;
  lines.reserve(conflicts.size());
  for (const ValueConflict& conflict : conflicts) lines.push_back(ConflictLine(conflict));
  const bool one = conflicts.size() == 1;
  return MessageText("Another program changed " + std::string(one ? "this value" : "these values") + " in " +
                     std::filesystem::path(archive).filename().string() + " since " + (one ? "it was" : "they were") +
                     " read, and so did you:\n\n" + ListedLines(lines) +
                     "\n\nOverwrite saves your values over theirs. Keep theirs keeps the values on disk and gives up "
                     "your changes to them. Cancel saves nothing; your changes stay, unsaved.");
}

// Tries to save until the record has written the archive, the save fails or the user stops. The
// request lives across the rounds, so answers given in one still hold in the next. The saved
// argument is filled only when Saved is returned.
ChangeCommands::ArchiveSaved ChangeCommands::SaveArchive(const std::string& archive, SavedArchive& saved) {
  DiskRecord& record = workspace_.Record();
  SaveWait wait(&window_, archive);
  ArchiveSaveRequest request;
  request.Archive = archive;
  for (;;) {
    // Taken anew in each round, as the loop may have been held up by a question.
    request.Lock = wait.Options();
    ArchiveSaveResult result = record.Save(request);
    switch (result.outcome.kind) {
      case ArchiveSaveOutcome::Written: {
        saved = std::move(result.Saved);
        // The files the save merged, and those another program changed meanwhile, show
        // what the disk holds: their rows are built again, all at once.
        std::vector<UnPacked*> changed = std::move(result.Rebuilt);
        if (result.OtherWriter) {
          const std::vector<UnPacked*> read = workspace_.RefreshFromDisk(archive, result.Written);
          changed.insert(changed.end(), read.begin(), read.end());
        }
        if (!changed.empty()) Refresh(changed);
        emit DiskStateChanged();
        // Collects what the user should know about a save that did succeed, so it is all shown in
        // one message; an empty note shows none.
        std::string note = Joined(result.outcome.sentence, result.HardLinkWarning);
        for (const UnPacked* entry : result.NotWritten) {
          note = Joined(note, entry->UnpackedFile + " is no longer in " + archive +
                                  ", and cannot be put back: its changes stay in Marrowick, unsaved.");
        }
        // Files kept unchanged because they cannot be read, another name of the file.
        if (!note.empty()) dialogs_.ShowMessage(&window_, MessageText(note));
        return ArchiveSaved::Saved;
      }
      case ArchiveSaveOutcome::Conflicts:
        // A whole text (the Edit Page's, not on disk yet) whose file changed on disk.
        for (const TextChangedOnDisk& text : result.Texts) {
          const QString question = MessageText(ChangedOnDiskText(text.Entry->UnpackedFile,
                                                                 std::filesystem::path(archive).filename().string()));
          // Asked once per file. Reload or Cancel ends the save at once, and the overwrites
          // already agreed to go with the request.
          switch (dialogs_.AskAboutChangeOnDisk(&window_, question)) {
            case ChangedOnDiskAnswer::Overwrite: request.OverwriteTexts.push_back(text.Entry); break;
            case ChangedOnDiskAnswer::Reload: return ArchiveSaved::ReloadWanted;
            case ChangedOnDiskAnswer::Cancel: return ArchiveSaved::Cancelled;
          }
        }
        if (!result.Conflicts.empty()) {
          switch (dialogs_.AskAboutConflicts(&window_, ConflictQuestion(archive, result.Conflicts))) {
            // One answer covers all the value conflicts of the archive.
            case ConflictAnswer::Overwrite: request.Answers = AnswerAll(Side::Ours); break;
            case ConflictAnswer::KeepTheirs: request.Answers = AnswerAll(Side::Theirs); break;
            case ConflictAnswer::Cancel: return ArchiveSaved::Cancelled;
          }
        }
        // Continues the outer loop, not the switch: the save is tried again with the answers. If
        // the disk has changed once more by then, new questions can follow.
        continue;
      case ArchiveSaveOutcome::Busy:
      case ArchiveSaveOutcome::NotSaved:
        dialogs_.ShowMessage(
            &window_, MessageText(result.outcome.sentence +
                                  "\n\nThe changes stay in Marrowick, marked in the tables, until they are saved."));
        return ArchiveSaved::Failed;
    }
  }
}

bool ChangeCommands::AnyWorkPending() const {
  return AnyPending() ||
         std::any_of(others_.begin(), others_.end(), [](const PendingWork* work) { return work->AnyPending(); });
}

bool ChangeCommands::SaveAll() {
  FinishCellEdits();
  // The tables' archives come first; if they are not all saved, the other work is not started.
  if (!SaveArchives(Record().PendingArchives())) return false;
  for (PendingWork* work : others_) {
    if (!work->SaveAll()) return false;
  }
  return true;
}

// Saves the archives in turn and returns true only if all were saved. A failed archive does not
// stop the others, but Cancel or Reload does, leaving the later ones pending. The done text opens
// the report, as in "Undo last save put back 3 definitions in 1 archive".
bool ChangeCommands::SaveArchives(const LineList& archives, const std::string& done) {
  if (archives.empty()) return true;
  std::vector<SavedArchive> made;
  bool all = true;
  std::string reload;
  int definitions = 0;
  for (const std::string& archive : archives) {
    SavedArchive saved;
    // Read before the save, since afterwards the record counts only what is still pending.
    const int waiting = Record().CountOf(archive).Definitions;
    const ArchiveSaved outcome = SaveArchive(archive, saved);
    if (outcome == ArchiveSaved::Saved) {
      made.push_back(std::move(saved));
      definitions += waiting;
      continue;
    }
    all = false;
    if (outcome == ArchiveSaved::Failed) continue;  // the other archives are still saved
    if (outcome == ArchiveSaved::ReloadWanted) reload = archive;
    break;
  }
  // Counted before made is moved into the record on the next line.
  const int written = static_cast<int>(made.size());
  // Set once for the whole run, so that one Undo last save covers all the archives written in it.
  workspace_.Record().SetLastSave(std::move(made));
  MarksChanged();
  emit PendingChanged();
  if (written > 0) {
    emit reported(MessageText(done + " " + Counted(definitions, "definition", "definitions") + " in " +
                              Counted(written, "archive", "archives")));
  }
  // Left until the archives already written are recorded and reported. The result is still false,
  // because this archive was not saved.
  if (!reload.empty()) ReloadGivingUp(reload);
  return all;
}

void ChangeCommands::ShowDisk(const std::string& archive, const std::vector<UnPacked*>& written) {
  const std::vector<UnPacked*> refreshed = workspace_.RefreshFromDisk(archive, written);
  if (!refreshed.empty()) Refresh(refreshed);
  emit DiskStateChanged();
}

void ChangeCommands::ReloadGivingUp(const std::string& archive) {
  // Kept for the message: once the reload has given the changes up, the record can no longer say
  // how many there were.
  const PendingCount count = Record().CountOf(archive);
  // The receiver has to act before this returns, as the next line looks at the record to see
  // whether the changes are gone.
  emit ReloadWanted({archive});
  // Refused (the Edit Page's work was kept): the changes stay.
  if (!Record().CountOf(archive).Empty()) return;
  dialogs_.ShowMessage(&window_,
                       MessageText("The changes to " + Counted(count.Definitions, "definition", "definitions") +
                                   " in " + archive +
                                   " were given up: the tables show the archive as the "
                                   "disk now holds it."));
}

// Puts the old values back in two moves: a step that changes them in the tables, then an ordinary
// save of the archives concerned. The step stays on the undo stack like any other.
void ChangeCommands::UndoLastSave() {
  FinishCellEdits();
  DiskRecord& record = workspace_.Record();
  if (!record.CanUndoLastSave()) return;
  // Files with unsaved changes of their own stop the command, before anything is asked or changed.
  if (const std::vector<UnPacked*> pending = record.LastSaveFilesPending(); !pending.empty()) {
    dialogs_.ShowMessage(&window_, MessageText("Undo last save gives the files of the last save back what their "
                                               "archives held before it, but " +
                                               pending.front()->UnpackedFile +
                                               " was changed since. Save or undo those changes first."));
    return;
  }
  // Values that another program changed since the save, as the tables show them now.
  ConflictAnswers answers = AnswerAll(Side::Ours);
  if (const std::vector<ValueConflict> since = record.LastSaveChangedSince(); !since.empty()) {
    switch (dialogs_.AskAboutConflicts(&window_, ConflictQuestion(record.LastSave().front().Archive, since))) {
      case ConflictAnswer::Overwrite: break;
      case ConflictAnswer::KeepTheirs: answers = AnswerAll(Side::Theirs); break;
      case ConflictAnswer::Cancel: return;
    }
  }
  // The values the save changed get back what they were, as a step of its own, which is
  // then saved as Save All saves: merged with what the disk holds by then.
  LineList archives;
  // Also fills archives, which tells the save below what to write.
  ChangeStep step = record.UndoLastSaveStep(answers, archives);
  // Has to come before the save: pushing applies the step, and only then is there something
  // pending to write.
  if (!step.Entries.empty()) Push(std::move(step));
  SaveArchives(archives, "Undo last save put back");
  emit PendingChanged();
}

// ---- Questions, closes and reloads ----------------------------------------------------

bool ChangeCommands::MayClose() {
  if (!MayCloseTables()) return false;
  for (PendingWork* work : others_) {
    if (!work->MayClose()) return false;
  }
  return true;
}

bool ChangeCommands::MayCloseTables() {
  FinishCellEdits();
  const PendingCount count = Record().Count();
  if (count.Empty()) return true;
  const std::string question = "Save the changes to " + Counted(count.Definitions, "definition", "definitions") +
                               " in " + Counted(count.Archives, "archive", "archives") +
                               "?\n\nIf you do not save them, the changes are lost.";
  switch (dialogs_.AskToSave(&window_, MessageText(question))) {
    // Saves the other work too, not just the tables. If any of it fails or is cancelled the answer
    // is false, and the close is called off.
    case SaveAnswer::Save: return SaveAll();
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Discard: break;
  }
  for (const std::string& archive : Record().PendingArchives()) Discard(archive);
  return true;
}

bool ChangeCommands::MayDropChangesOf(const std::string& archive) {
  if (!MayDropTableChangesOf(archive)) return false;
  for (PendingWork* work : others_) {
    if (!work->MayDropChangesOf(archive)) return false;
  }
  return true;
}

// Asks about one archive only, and Save writes that one alone; changes to other archives stay
// pending. True means that nothing of the tables stands in the way of dropping it.
bool ChangeCommands::MayDropTableChangesOf(const std::string& archive) {
  FinishCellEdits();
  const PendingCount count = Record().CountOf(archive);
  if (count.Empty()) return true;
  const std::string question = "Save the changes to " + Counted(count.Definitions, "definition", "definitions") +
                               " in \"" + archive + "\"?\n\nIf you do not save them, the changes are lost.";
  switch (dialogs_.AskToSave(&window_, MessageText(question))) {
    case SaveAnswer::Save: return SaveArchives({archive});
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Discard: break;
  }
  Discard(archive);
  return true;
}

void ChangeCommands::Discard(const std::string& archive) {
  DiskRecord& record = workspace_.Record();
  std::vector<UnPacked*> entries;
  // The entries are gathered before the record forgets the changes; afterwards IsPending and
  // HoldsText could not tell which rows need building again.
  for (const Listing& listing : workspace_.Listings()) {
    for (std::int32_t i = 0; i < listing.Table.Count; ++i) {
      UnPacked& entry = SlotAt(listing.Table, i);
      if (entry.ParentFile == archive && (record.IsPending(entry) || record.HoldsText(entry)))
        entries.push_back(&entry);
    }
  }
  record.Discard(archive);
  // The steps no longer fit the archive's files.
  RewriteSteps([&archive](ChangeStep& step) {
    // A step over files of two archives keeps the other archive's part. One that touched only this
    // archive is left without entries, and RewriteSteps takes it off the stack.
    std::erase_if(step.Entries,
                  [&archive](const EntryBytesChange& change) { return change.Entry->ParentFile == archive; });
    std::erase_if(step.Values,
                  [&archive](const ValueChange& change) { return change.Definition.Entry->ParentFile == archive; });
  });
  // Comes last, so the rows are built from the record after the changes are given up.
  if (!entries.empty()) Refresh(entries);
  emit PendingChanged();
}

void ChangeCommands::ArchiveLeaving(const std::string& archive) {
  FinishCellEdits();
  // Asked about already, or given up by the answer "Reload": what is left goes.
  Discard(archive);
  // The last save must not be undone into an archive that is no longer here.
  workspace_.Record().ForgetLastSaveOf(archive);
  for (PendingWork* work : others_) work->ArchiveLeaving(archive);
  emit PendingChanged();
}

// Steps point to entries by address, so they must be led to the new places before the next undo or
// redo uses them. A step left without entries by this goes from the stack.
void ChangeCommands::EntriesMoved(const EntryMoves& moves) {
  // The record followed them with the tables; the steps follow here.
  RewriteSteps([&moves](ChangeStep& step) { FollowMoves(step, moves); });
  emit PendingChanged();
}

// Called after the Edit Page has written a file itself. The rows are read again from disk only if
// another program had changed the archive too; the marks are renewed either way.
void ChangeCommands::EntrySaved(UnPacked& entry, bool otherWriter) {
  // What the page wrote holds the file's changes: the record holds none for it now.
  if (otherWriter) ShowDisk(entry.ParentFile, {&entry});
  MarksChanged();
  emit PendingChanged();
}

}  // namespace marrowick
