/*
 * Asks for a key, an operation and a value, and shows what they would do to the chosen rows. A
 * change of an input runs UpdatePreview, which lets InputProblem check the inputs and build
 * request_, then computes preview_ from it and hands it to the panel. Apply is enabled only while
 * preview_ holds changes, so an accepted dialog has a request and a preview that belong together.
 * StepText reads both, so it has to be called before TakePreview moves the preview out.
 */
#include "app/changes/change_values_dialog.h"

#include <span>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/changes/change_preview_panel.h"
#include "app/dialogs/message_text.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/key_columns.h"

namespace marrowick {

namespace {

QString Translated(const char* text) { return QCoreApplication::translate("ChangeValuesDialog", text); }

// The operations in the order the list offers them.
constexpr BatchOperation Operations[] = {BatchOperation::SetTo, BatchOperation::Add, BatchOperation::MultiplyBy};

}  // namespace

ChangeValuesDialog::ChangeValuesDialog(const ReportView& view, std::vector<int> rows, bool sectioned,
                                       const QString& scope, int column, QWidget* parent)
    : QDialog(parent), view_(view), rows_(std::move(rows)), sectioned_(sectioned) {
  setObjectName("ChangeValuesDialog");
  setWindowTitle(Translated("Change values"));
  auto* layout = new QVBoxLayout(this);
  auto* scopeLabel = new QLabel(scope, this);
  scopeLabel->setObjectName("ChangeScope");
  scopeLabel->setTextFormat(Qt::PlainText);
  scopeLabel->setWordWrap(true);
  layout->addWidget(scopeLabel);

  auto* inputs = new QFormLayout();
  key_ = new QComboBox(this);
  key_->setObjectName("ChangeKey");
  // Every column that is a value in the file, the one with the focus first chosen; then
  // every other key that the definitions hold, in the order first seen.
  for (int i = 0; i < view.ColumnCount(); ++i) {
    const std::string& caption = view.Column(i).Caption;
    if (KeyNotEditable(caption, sectioned)) continue;
    key_->addItem(Latin1(caption));
    // The item just added, which need not be item i, since columns that cannot be edited are
    // skipped: with column 0 skipped, column 3 is item 2. If the focused column is itself skipped,
    // the first key stays chosen.
    if (i == column) key_->setCurrentIndex(key_->count() - 1);
  }
  for (const KeyUse& use : KeysHeld(view)) {
    // A key with a column was settled by the loop above, either listed or left out, so only keys
    // without one are added here.
    if (!KeyColumnOf(view, use.Key)) key_->addItem(Latin1(view.Keys().Name(use.Key)));
  }
  operation_ = new QComboBox(this);
  operation_->setObjectName("ChangeOperation");
  // The order must match Operations, which InputProblem indexes with the position chosen here.
  operation_->addItems({Translated("set to"), Translated("add"), Translated("multiply by")});
  value_ = new QLineEdit(this);
  value_->setObjectName("ChangeValue");
  inputs->addRow(Translated("&Key:"), key_);
  inputs->addRow(Translated("&Operation:"), operation_);
  inputs->addRow(Translated("&Value:"), value_);
  layout->addLayout(inputs);

  problem_ = new QLabel(this);
  problem_->setObjectName("ChangeProblem");
  problem_->setTextFormat(Qt::PlainText);
  problem_->setWordWrap(true);
  QPalette palette = problem_->palette();
  palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  problem_->setPalette(palette);
  layout->addWidget(problem_);
  previewPanel_ = new ChangePreviewPanel(this);
  layout->addWidget(previewPanel_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("ChangeButtons");
  apply_ = buttons->button(QDialogButtonBox::Ok);
  apply_->setObjectName("ChangeApply");
  apply_->setText(Translated("&Apply"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Connected after the lists are filled, so that filling them does not compute previews for a
  // half-built dialog; the call at the end makes the first one.
  connect(key_, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(operation_, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(value_, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  value_->setFocus();
  resize(720, 480);
  UpdatePreview();
}

ChangeValuesDialog::~ChangeValuesDialog() = default;

// Returns nothing when request_ now holds usable inputs, an empty string while no value is typed,
// and otherwise the sentence to show. The early returns leave the previous request_ in place, so
// it counts only together with a preview that has changes.
std::optional<QString> ChangeValuesDialog::InputProblem() {
  if (key_->count() == 0) return Translated("The table has no column whose values can be changed.");
  const QString text = value_->text();
  // Whole code points, so that a character outside the 16-bit range is quoted complete and not as
  // half a surrogate pair. A letter such as U+00E9 passes; the euro sign, U+20AC, is refused.
  for (const char32_t character : text.toUcs4()) {
    if (character > 0xFF) {
      return Translated("'%1' cannot be written: a definition file holds only characters of one byte.")
          .arg(QString::fromUcs4(&character, 1));
    }
  }
  // Nothing typed yet: nothing to preview, and nothing that Return could apply.
  if (text.trimmed().isEmpty()) return QString();
  const QByteArray bytes = text.toLatin1();
  // A combo box without a choice has index -1, which max turns into the first operation, SetTo.
  request_ =
      BatchRequest{key_->currentText().toLatin1().toStdString(), Operations[std::max(0, operation_->currentIndex())],
                   std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
  if (const std::optional<std::string> problem = BatchRequestProblem(request_, sectioned_)) {
    QString line = Latin1(*problem);
    // The problem comes as a fragment: "no value" would be shown as "No value."
    if (!line.isEmpty()) line[0] = line[0].toUpper();
    return line + u'.';
  }
  return std::nullopt;
}

void ChangeValuesDialog::UpdatePreview() {
  // Cleared first, so that inputs with a problem leave no earlier changes behind for the caller to
  // take.
  preview_ = {};
  if (const std::optional<QString> problem = InputProblem()) {
    // An empty problem only means that the value is still missing: the red line stays hidden and
    // the panel asks for a value. A real problem is shown in red, and the panel says just that
    // nothing changes.
    problem_->setText(*problem);
    problem_->setVisible(!problem->isEmpty());
    previewPanel_->ShowNothing(problem->isEmpty() ? Translated("Type the value to see what changes.") : QString());
    apply_->setEnabled(false);
    return;
  }
  problem_->hide();
  preview_ = PreviewBatch(view_, rows_, std::span(&request_, 1));
  previewPanel_->Show(preview_);
  apply_->setEnabled(!preview_.Changes.empty());
}

// A single definition is called by its name, several by their number: adding " 5 " to the key K of
// three definitions gives "Add 5 to K of 3 definitions".
std::string ChangeValuesDialog::StepText() const {
  const std::size_t count = DefinitionsChanged(preview_);
  const std::string of = request_.Key + " of " +
                         (count == 1 && !preview_.Changes.empty() ? preview_.Changes.front().Definition.Name
                                                                  : std::to_string(count) + " definitions");
  const std::string value(TrimBlanks(request_.Operand));
  switch (request_.Operation) {
    case BatchOperation::Add: return "Add " + value + " to " + of;
    case BatchOperation::MultiplyBy: return "Multiply " + of + " by " + value;
    case BatchOperation::SetTo: break;
  }
  return "Set " + of + " to " + value;
}

}  // namespace marrowick
