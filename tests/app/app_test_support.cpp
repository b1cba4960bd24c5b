#include "app_test_support.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QTableView>
#include <QTest>

namespace marrowick::apptest {

std::optional<QStringList> ScriptedDialogs::PickArchives(QFileDialog& /*dialog*/) {
  ++DialogsShown;
  if (Picks.empty()) return std::nullopt;
  const bool confirmed = Picks.front().has_value();
  const QStringList pick = confirmed ? *Picks.front() : QStringList();
  Picks.pop_front();
  if (!confirmed) return std::nullopt;
  return pick;
}

void ScriptedDialogs::ShowMessage(QWidget* /*parent*/, const QString& text) { Messages.append(text); }

SaveAnswer ScriptedDialogs::AskToSave(QWidget* /*parent*/, const QString& question) {
  Questions.append(question);
  if (Answers.empty()) return SaveAnswer::Cancel;
  const SaveAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

ChangedOnDiskAnswer ScriptedDialogs::AskAboutChangeOnDisk(QWidget* /*parent*/, const QString& question) {
  ChangedOnDiskQuestions.append(question);
  if (ChangedOnDiskAnswers.empty()) return ChangedOnDiskAnswer::Cancel;
  const ChangedOnDiskAnswer answer = ChangedOnDiskAnswers.front();
  ChangedOnDiskAnswers.pop_front();
  return answer;
}

std::optional<QString> ScriptedDialogs::PickExportFile(QWidget* /*parent*/, const QString& suggested) {
  ExportSuggestions.append(suggested);
  if (ExportFiles.empty()) return std::nullopt;
  QString file = ExportFiles.front();
  ExportFiles.pop_front();
  return file;
}

std::string Section(const std::string& header, const Keys& keys) {
  std::string text = "[" + header + "]\r\n{\r\n";
  for (const auto& [key, value] : keys) text += "\t" + key + "=" + value + ";\r\n";
  return text + "}\r\n";
}

FormFixture::FormFixture() : Form(std::make_unique<TMainForm>(Work, Dialogs)) {
  if (!Folder.isValid()) qFatal("no temporary folder");
}

FormFixture::~FormFixture() = default;

QString FormFixture::PathOf(const QString& name) const { return Folder.filePath(name); }

QString FormFixture::Archive(const QString& name, const std::vector<FixtureEntry>& entries) {
  const QString path = PathOf(name);
  fixtures::WriteArchive(QFile::encodeName(path).toStdString(), entries);
  return path;
}

void FormFixture::PickAndOpen(const QStringList& paths) {
  Dialogs.Picks.push_back(paths);
  Form->Open1->trigger();
}

QStringList FormFixture::ColumnTexts(const QTableView* view, int column) {
  QStringList texts;
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    texts.append(model->index(row, column).data().toString());
  }
  return texts;
}

int FormFixture::ColumnNamed(const QTableView* view, const QString& caption) {
  const QAbstractItemModel* model = view->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    if (model->headerData(column, Qt::Horizontal).toString() == caption) return column;
  }
  return -1;
}

}  // namespace marrowick::apptest
