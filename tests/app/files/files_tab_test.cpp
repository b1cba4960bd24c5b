// The Files tab on its own: the tree of every open archive (sizes, compression, the
// game's copy), the preview of a file, extraction, and each change of an archive's files
// as a waiting step that Save All writes in one rewrite keeping every other entry's
// stored bytes, or that Undo takes back.
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include "app/edit_page/definition_highlighter.h"
#include "app/files/file_dialogs.h"
#include "app/files/file_preview.h"
#include "app/files/file_tree.h"
#include "app/files/file_tree_model.h"
#include "app/files/file_tree_view.h"
#include "app/files/files_tab.h"
#include "app/files/new_archive_command.h"
#include "archive/write/archive_edit.h"
#include "tests/app/app_test_support.h"
#include "tests/app/files/file_drop.h"
#include "tests/support/independent_reader.h"
#include "tests/support/pcx_writer.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Answers from queues: an empty queue cancels (and a replace question is refused).
class ScriptedFileDialogs : public FileDialogs {
 public:
  // Extraction, Add Folder and the source folder of a new archive all draw from this one queue, so
  // a test pushes its answers in the order the commands ask.
  std::optional<QString> PickFolder(QWidget*, const QString&) override { return Next(Folders); }
  std::optional<QStringList> PickFiles(QWidget*, const QString&) override { return Next(Files); }
  // The text offered to the user is kept before the answer is taken, so it is recorded for a
  // cancelled question too.
  std::optional<QString> AskText(QWidget*, const QString&, const QString&, const QString& text) override {
    Suggested.append(text);
    return Next(Texts);
  }
  // The question is recorded before the answer is looked up. A test can therefore count questions
  // that were refused because no answer was queued.
  bool AskToReplace(QWidget*, const QString& question) override {
    ReplaceQuestions.append(question);
    return Next(ReplaceAnswers).value_or(false);
  }
  NewArchiveSource AskNewArchiveSource(QWidget*) override { return Next(Sources).value_or(NewArchiveSource::Cancel); }
  std::optional<QString> PickNewArchive(QWidget*) override { return Next(NewArchives); }

  std::deque<QString> Folders;
  std::deque<QStringList> Files;
  std::deque<QString> Texts;
  QStringList Suggested;
  std::deque<bool> ReplaceAnswers;
  QStringList ReplaceQuestions;
  std::deque<NewArchiveSource> Sources;
  std::deque<QString> NewArchives;

 private:
  // Takes the oldest answer, so answers are used once and in the order they were pushed. The value
  // is moved out before pop_front, which destroys the element. With bool this works because
  // std::deque<bool> holds real bools, unlike std::vector<bool>.
  template <typename T>
  static std::optional<T> Next(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
  }
};

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a test that compares two results should know that the file is there.
std::string FileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const QString& path, const std::string& bytes) {
  // The stream is a temporary, destroyed at the end of the statement. That flushes and closes the
  // file, so the next statement can already read it whole.
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// The stored bytes of every file of an archive by path, read by the second reader.
std::map<std::string, fixtures::ReadEntry> StoredEntries(const QString& archive) {
  // The map holds folders as well as files, which the checks for new and deleted folders rely on.
  // Its keys compare letter by letter, so readme.txt and README.TXT are two different paths here,
  // though the tab treats them as one.
  std::map<std::string, fixtures::ReadEntry> entries;
  for (fixtures::ReadEntry& entry : fixtures::ReadIndependently(FileBytes(archive))) {
    // The key is copied before the entry is moved, since a pair builds its first member first. If
    // a path came twice, the first entry would stay.
    entries.emplace(entry.Path, std::move(entry));
  }
  return entries;
}

const std::string ScoutText = UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}, {"Name", "Scout"}});
const std::string WardenText = UnitText({{"UnitNumber", "2"}, {"UnitName", "VELWARDN"}, {"Name", "Warden"}});
const std::string PulseText = "[VEL_PULSE]\r\n{\r\n\tID=3;\r\n\trange=600;\r\n}\r\n";
// Round brackets are needed: they give 300 times the letter S, where braces would ask for a list
// of characters.
const std::string Script(300, 'S');

// The tests count on this mix: two files in units, so that a change to one can be told from its
// neighbour; VELSCOUT in two folders for the filter; and one file outside any folder. An entry
// added here changes the expected names in several tests.
std::vector<FixtureEntry> ModEntries() {
  return {fixtures::File("units\\VELSCOUT.FBI", ScoutText), fixtures::File("units\\VELWARDN.FBI", WardenText),
          fixtures::File("weapons\\VEL_PULSE.TDF", PulseText), fixtures::File("scripts\\VELSCOUT.COB", Script),
          fixtures::File("readme.txt", "A mod for Veldrane.\n")};
}

// A tab on its own over archives of a temporary folder.
struct TabFixture {
  TabFixture() : Tab(Tabs, Dialogs, FileDialogs) { Tabs.show(); }

  // Writes the archive and returns its full path, which Open, Choose and Shown take to name the
  // archive. Files are packed with LZ77 unless the caller asks otherwise.
  QString Archive(const QString& name, const std::vector<FixtureEntry>& entries,
                  std::int32_t compression = hpi::CompressLz77) {
    const QString path = Folder.filePath(name);
    fixtures::WriteArchive(path.toStdString(), entries, compression);
    return path;
  }
  // Gives the tab its archives, brings its sheet to the front and has it show them now. The tests
  // look up rows straight after Open, without running the event loop in between.
  void Open(const QStringList& archives) {
    LineList paths;
    for (const QString& archive : archives) paths.push_back(archive.toStdString());
    Tab.ArchivesChanged(paths);
    Tabs.setCurrentWidget(&Tab.Sheet());
    Tab.ShowNow();
  }
  // The row of path in archive as the tree shows it, chosen.
  QModelIndex Choose(const QString& archive, const std::string& path) {
    // A missing row ends the whole program, since the command under test would otherwise act on
    // some other choice. QVERIFY does not fit here: on failure it returns without a value, and
    // this method must return an index.
    if (!Tab.Choose(archive.toStdString(), path)) {
      qFatal("no row %s", path.c_str());
    }
    return Tab.View().currentIndex();
  }
  // Finds the row in the source model, steps to the wanted column there, and only then maps to the
  // sorted and filtered model that the view shows. A path that is not there, or that the filter
  // hides, gives an invalid index. An empty path names the row of the archive itself.
  QModelIndex Shown(const QString& archive, const std::string& path, int column = 0) {
    const QModelIndex found = Tab.Model().IndexOf(archive.toStdString(), path);
    return Tab.Shown().mapFromSource(found.sibling(found.row(), column));
  }

  // The order of these members matters. Tab is built last, from the tab widget and the two dialog
  // objects it is given, and destroyed first, while they still exist. The temporary folder
  // outlives them all.
  QTemporaryDir Folder;
  QTabWidget Tabs;
  ScriptedDialogs Dialogs;
  ScriptedFileDialogs FileDialogs;
  FilesTab Tab;
};

}  // namespace

class FilesTabTest : public QObject {
  Q_OBJECT

 private slots:
  // The slots share only the constant contents above. Each makes its own temporary folder and
  // archives, so they can run alone or in another order.
  void treeShowsEveryEntryWithSizesAndCompression();
  void gameCopyIsMarkedWhereArchivesShareAPath();
  void filterKeepsMatchingNamesAndTheirFolders();
  void previewShowsTextPictureOrBytes();
  void extractWritesTheBytesBelowTheFolder();
  void extractLeavesOutNamesThatLeadOutOfTheFolder();
  void dragOutCarriesExtractedFiles();
  void changeWaitsThenSaveKeepsOtherStoredBytes_data();
  void changeWaitsThenSaveKeepsOtherStoredBytes();
  void undoBeforeSavingDropsTheChange();
  void addingOverAFileAsksFirst();
  void badNamesAreRefused_data();
  void badNamesAreRefused();
  void changeByAnotherProgramIsRefusedAndKept();
  void newArchiveEmptyOrFromAFolder();
};

void FilesTabTest::treeShowsEveryEntryWithSizesAndCompression() {
  TabFixture fixture;
  const QString lz = fixture.Archive("mod.ufo", ModEntries());
  const QString stored =
      fixture.Archive("plain.hpi", {fixtures::File("scripts\\VELSCOUT.COB", Script)}, hpi::CompressStored);
  fixture.Open({lz, stored});
  const QSortFilterProxyModel& shown = fixture.Tab.Shown();
  QCOMPARE(shown.rowCount(), 2);
  // Folders first, then files, each by name whatever its letter case.
  const QModelIndex mod = fixture.Shown(lz, "");
  QStringList names;
  for (int row = 0; row < shown.rowCount(mod); ++row) names.append(shown.index(row, 0, mod).data().toString());
  // By name alone readme.txt would come first, since r sorts before s, u and w. It stands last
  // because folders go before files.
  QCOMPARE(names, (QStringList{"scripts", "units", "weapons", "readme.txt"}));

  const auto cell = [&](const QString& archive, const std::string& path, int column) {
    return fixture.Shown(archive, path, column).data().toString();
  };
  QCOMPARE(cell(lz, "scripts\\VELSCOUT.COB", FileTreeModel::SizeColumn), QString::number(Script.size()));
  QCOMPARE(cell(lz, "scripts\\VELSCOUT.COB", FileTreeModel::CompressionColumn), QString("LZ77"));
  // 300 equal bytes pack into far fewer: the chunk-size table, one chunk header and a few codes.
  QVERIFY(cell(lz, "scripts\\VELSCOUT.COB", FileTreeModel::StoredColumn).toULongLong() < Script.size());
  // Without compression the stored size is the plain 300 bytes, with no chunk table or header
  // counted in.
  QCOMPARE(cell(stored, "scripts\\VELSCOUT.COB", FileTreeModel::StoredColumn), QString::number(Script.size()));
  QCOMPARE(cell(stored, "scripts\\VELSCOUT.COB", FileTreeModel::CompressionColumn), QString("stored"));
  QVERIFY(cell(lz, "units", FileTreeModel::SizeColumn).isEmpty());
}

void FilesTabTest::gameCopyIsMarkedWhereArchivesShareAPath() {
  TabFixture fixture;
  const QString base = fixture.Archive("base.hpi", ModEntries());
  // The same path as in base.hpi but for letter case, so the two copies are matched only if case
  // is ignored.
  const QString mod = fixture.Archive("mod.ufo", {fixtures::File("UNITS\\velscout.fbi", ScoutText)});
  fixture.Open({mod, base});
  const QModelIndex used = fixture.Shown(mod, "UNITS\\velscout.fbi");
  const QModelIndex hidden = fixture.Shown(base, "units\\VELSCOUT.FBI");
  QVERIFY(used.data(Qt::FontRole).value<QFont>().bold());
  QVERIFY(used.data(Qt::ToolTipRole).toString().startsWith("the game uses this copy"));
  QCOMPARE(hidden.data(Qt::ToolTipRole).toString(), QString("hidden by mod.ufo"));
  QCOMPARE(hidden.data(Qt::ForegroundRole).value<QColor>(),
           QApplication::palette().color(QPalette::Disabled, QPalette::Text));
  // A path that one archive alone holds is plain.
  const QModelIndex alone = fixture.Shown(base, "units\\VELWARDN.FBI");
  // An invalid value means that the model has nothing to say for the role, and the view then draws
  // the row in its usual look.
  QVERIFY(!alone.data(Qt::ToolTipRole).isValid());
  QVERIFY(!alone.data(Qt::ForegroundRole).isValid());
}

void FilesTabTest::filterKeepsMatchingNamesAndTheirFolders() {
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  fixture.Open({mod});
  // Lower case on purpose: it must match VELSCOUT. The script and one unit file match, so weapons
  // and readme.txt drop out while the archive's own row stays.
  fixture.Tab.Filter().setText("scout");
  const QSortFilterProxyModel& shown = fixture.Tab.Shown();
  const QModelIndex root = shown.index(0, 0);
  QStringList folders;
  for (int row = 0; row < shown.rowCount(root); ++row) folders.append(shown.index(row, 0, root).data().toString());
  QCOMPARE(folders, (QStringList{"scripts", "units"}));
  const QModelIndex units = fixture.Shown(mod, "units");
  // A folder is kept for the sake of a matching child, and its other children are still hidden:
  // VELWARDN.FBI is gone from units.
  QCOMPARE(shown.rowCount(units), 1);
  QCOMPARE(shown.index(0, 0, units).data().toString(), QString("VELSCOUT.FBI"));
}

void FilesTabTest::previewShowsTextPictureOrBytes() {
  fixtures::PcxPicture picture;
  picture.Width = 2;
  picture.Height = 1;
  picture.Pixels = {1, 2};
  // The palette has three bytes for each colour, in the order red, green, blue. Colour 1 starts at
  // 3, so its red is byte 3; colour 2 starts at 6, so its blue is byte 6 + 2 = 8.
  picture.Palette[3] = 200;  // colour 1: red 200
  picture.Palette[8] = 90;   // colour 2: blue 90
  // The length is given because the first byte is zero: without it the string would end there and
  // be empty.
  const std::string binary("\x00\x01\x02VEL\xff", 7);
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", {fixtures::File("units\\VELSCOUT.FBI", ScoutText),
                                                  fixtures::File("unitpics\\VELSCOUT.PCX", fixtures::PcxFile(picture)),
                                                  fixtures::File("objects3d\\VELSCOUT.3DO", binary),
                                                  fixtures::File("readme.txt", "P\xe2le rat\r\n")});
  fixture.Open({mod});
  FilePreview& preview = fixture.Tab.Preview();

  fixture.Choose(mod, "units\\VELSCOUT.FBI");
  QCOMPARE(preview.Shown(), FilePreview::Kind::Text);
  // Each byte becomes one character, and the view gives its text back with single line feeds, so
  // the CR LF pairs of the file are reduced before comparing.
  QCOMPARE(preview.TextView()->toPlainText(), QString::fromLatin1(ScoutText.c_str()).replace("\r\n", "\n"));
  // The header line is coloured as the Edit Page colours it.
  QTextDocument scratch;
  // A second highlighter on an empty document supplies the expected colour. It takes the palette
  // of the preview, so the comparison holds under a light or a dark theme.
  const DefinitionHighlighter look(&scratch, preview.TextView()->palette());
  const QTextBlock header = preview.TextView()->document()->firstBlock();
  QVERIFY(!header.layout()->formats().isEmpty());
  QCOMPARE(header.layout()->formats().front().format.foreground(), look.HeaderFormat().foreground());

  fixture.Choose(mod, "readme.txt");
  QCOMPARE(preview.Shown(), FilePreview::Kind::Text);
  QCOMPARE(preview.TextView()->toPlainText(), QString::fromLatin1("P\xe2le rat\n"));
  // A text that is no definition is shown without any formats.
  QVERIFY(preview.TextView()->document()->firstBlock().layout()->formats().isEmpty());

  fixture.Choose(mod, "unitpics\\VELSCOUT.PCX");
  QCOMPARE(preview.Shown(), FilePreview::Kind::Picture);
  const QImage image = preview.PictureView()->pixmap().toImage();
  QCOMPARE(image.size(), QSize(2, 1));
  QCOMPARE(image.pixelColor(0, 0), QColor(200, 0, 0));
  QCOMPARE(image.pixelColor(1, 0), QColor(0, 0, 90));

  fixture.Choose(mod, "objects3d\\VELSCOUT.3DO");
  QCOMPARE(preview.Shown(), FilePreview::Kind::Hex);
  // One row of the dump: an offset of eight digits, the bytes in hex, then the same bytes as
  // characters. 56 45 4c are V, E and L; the bytes 0, 1 and 2 show as dots, and ff shows as the
  // Latin-1 character of that number.
  QVERIFY(preview.HexView()->toPlainText().startsWith("00000000  00 01 02 56 45 4c ff"));
  QVERIFY(preview.HexView()->toPlainText().trimmed().endsWith("...VEL\u00ff"));
}

void FilesTabTest::extractWritesTheBytesBelowTheFolder() {
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  fixture.Open({mod});
  // A folder and a file of another folder, chosen together.
  fixture.Choose(mod, "units");
  // Select without Clear adds the row to what Choose picked, so units and readme.txt are chosen
  // together. Rows takes in every column of the row.
  fixture.Tab.View().selectionModel()->select(fixture.Shown(mod, "readme.txt"),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTemporaryDir out;
  fixture.FileDialogs.Folders.push_back(out.path());
  fixture.Tab.ExtractChosen();
  // Comparing with an empty list, and not just the count, makes a failure print the messages that
  // came up.
  QCOMPARE(fixture.Dialogs.Messages, QStringList());
  QCOMPARE(FileBytes(out.filePath("units/VELSCOUT.FBI")), ScoutText);
  QCOMPARE(FileBytes(out.filePath("units/VELWARDN.FBI")), WardenText);
  QCOMPARE(FileBytes(out.filePath("readme.txt")), std::string("A mod for Veldrane.\n"));
  // Folders that were not chosen are not made, not even empty ones.
  QVERIFY(!QFileInfo::exists(out.filePath("weapons")));
}

void FilesTabTest::extractLeavesOutNamesThatLeadOutOfTheFolder() {
  TabFixture fixture;
  const QString mod =
      fixture.Archive("mod.ufo", {fixtures::File("XX\\EVIL.TXT", "evil"), fixtures::File("XXXEVIL.TXT", "evil"),
                                  fixtures::File("GOOD.TXT", "good")});
  fixtures::RenameStored(mod.toStdString(), "XX", "..");
  fixtures::RenameStored(mod.toStdString(), "XXXEVIL.TXT", "..\\EVIL.TXT");
  fixture.Open({mod});
  fixture.Choose(mod, "");
  QTemporaryDir out;
  // The target lies one level down, so a file that went up by one folder would land in the outer
  // temporary folder, where the test can see it.
  QVERIFY(QDir(out.path()).mkdir("inner"));
  fixture.FileDialogs.Folders.push_back(out.filePath("inner"));
  fixture.Tab.ExtractChosen();
  QCOMPARE(FileBytes(out.filePath("inner/GOOD.TXT")), std::string("good"));
  QVERIFY(!QFileInfo::exists(out.filePath("EVIL.TXT")));
  // The outer folder must still hold inner and nothing else, whatever name a stray file might have
  // had.
  QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inner"});
  QCOMPARE(fixture.Dialogs.Messages.size(), 1);
  // Both names are reported in one message, one line of text for each, and neither stops GOOD.TXT
  // from being written.
  QCOMPARE(fixture.Dialogs.Messages.front().count("was left out: its name would lead out of the folder"), 2);
}

void FilesTabTest::dragOutCarriesExtractedFiles() {
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  fixture.Open({mod});
  fixture.Choose(mod, "weapons\\VEL_PULSE.TDF");
  // The caller owns the returned data, so the test deletes it through the pointer.
  std::unique_ptr<QMimeData> data(fixture.Tab.DragChosen());
  QVERIFY(data != nullptr);
  QCOMPARE(data->urls().size(), 1);
  QCOMPARE(QFileInfo(data->urls().front().toLocalFile()).fileName(), QString("VEL_PULSE.TDF"));
  // The link leads to a real local file that already holds the unpacked bytes, as another program
  // taking the drop would read it.
  QCOMPARE(FileBytes(data->urls().front().toLocalFile()), PulseText);
}

// Each command as a user runs it, what the tree shows while it waits, and the archive
// after Save All.
struct ChangeCase {
  std::function<void(TabFixture&, const QString& archive, const QString& local)> Make;
  // Empty for the deletions, which leave no row to mark. The checks before and after saving are
  // then skipped for it.
  std::string ShownPending;                  // a path the tree shows marked while the change waits
  std::map<std::string, std::string> After;  // files whose content the save gives or moves
  // Compared by exact spelling, so a rename that changes only letter case lists the old spelling
  // here.
  std::vector<std::string> Gone;             // paths no longer in the archive
};
Q_DECLARE_METATYPE(ChangeCase)

void FilesTabTest::changeWaitsThenSaveKeepsOtherStoredBytes_data() {
  QTest::addColumn<ChangeCase>("change");
  // The commands are stored now and run later, after this function has returned. They capture
  // nothing and get all they use as arguments, so no reference can outlive its object.
  QTest::newRow("add file") << ChangeCase{[](TabFixture& f, const QString& a, const QString& local) {
                                            f.Choose(a, "units");
                                            WriteBytes(local + "/VELGUARD.FBI", "[UNITINFO]\n{\n}\n");
                                            f.FileDialogs.Files.push_back({local + "/VELGUARD.FBI"});
                                            f.Tab.AddFiles();
                                          },
                                          "units\\VELGUARD.FBI",
                                          {{"units\\VELGUARD.FBI", "[UNITINFO]\n{\n}\n"}},
                                          {}};
  QTest::newRow("add folder") << ChangeCase{[](TabFixture& f, const QString& a, const QString& local) {
                                              // With the archive's own row chosen, the folder goes
                                              // in at the top. It keeps its own name and
                                              // everything below it, so the file becomes
                                              // sounds\low\hum.wav.
                                              f.Choose(a, "");
                                              QDir(local).mkpath("sounds/low");
                                              WriteBytes(local + "/sounds/low/hum.wav", "RIFF");
                                              f.FileDialogs.Folders.push_back(local + "/sounds");
                                              f.Tab.AddFolder();
                                            },
                                            "sounds\\low\\hum.wav",
                                            {{"sounds\\low\\hum.wav", "RIFF"}},
                                            {}};
  QTest::newRow("replace file") << ChangeCase{[](TabFixture& f, const QString& a, const QString& local) {
                                                f.Choose(a, "readme.txt");
                                                WriteBytes(local + "/new.txt", "Version 2\n");
                                                // The local name plays no part: the content of
                                                // new.txt goes into the archive under the name
                                                // readme.txt.
                                                f.FileDialogs.Files.push_back({local + "/new.txt"});
                                                f.Tab.ReplaceChosen();
                                              },
                                              "readme.txt",
                                              {{"readme.txt", "Version 2\n"}},
                                              {}};
  QTest::newRow("rename file") << ChangeCase{[](TabFixture& f, const QString& a, const QString&) {
                                               f.Choose(a, "readme.txt");
                                               // Only the letter case changes. The file must not be
                                               // taken for another one standing in its own way: no
                                               // answer to a replace question is queued, so such a
                                               // question would be refused and no change would
                                               // wait.
                                               f.FileDialogs.Texts.push_back("README.TXT");
                                               f.Tab.RenameChosen();
                                             },
                                             "README.TXT",
                                             {{"README.TXT", "A mod for Veldrane.\n"}},
                                             {"readme.txt"}};
  QTest::newRow("move folder") << ChangeCase{[](TabFixture& f, const QString& a, const QString&) {
                                               f.Choose(a, "scripts");
                                               // Typed with a forward slash, which is taken as the
                                               // archive's backslash. The file below the folder
                                               // moves along, and both old paths disappear.
                                               f.FileDialogs.Texts.push_back("units/scripts");
                                               f.Tab.RenameChosen();
                                             },
                                             "units\\scripts\\VELSCOUT.COB",
                                             {{"units\\scripts\\VELSCOUT.COB", Script}},
                                             {"scripts", "scripts\\VELSCOUT.COB"}};
  QTest::newRow("new folder") << ChangeCase{[](TabFixture& f, const QString& a, const QString&) {
                                              f.Choose(a, "units");
                                              // An empty folder has no content to compare, so
                                              // After stays empty. That it reaches the archive is
                                              // checked through its marked path.
                                              f.FileDialogs.Texts.push_back("units\\extra");
                                              f.Tab.NewFolder();
                                            },
                                            "units\\extra",
                                            {},
                                            {}};
  QTest::newRow("delete file") << ChangeCase{[](TabFixture& f, const QString& a, const QString&) {
                                               f.Choose(a, "units\\VELWARDN.FBI");
                                               f.Tab.DeleteChosen();
                                             },
                                             "",
                                             {},
                                             {"units\\VELWARDN.FBI"}};
  QTest::newRow("delete folder") << ChangeCase{[](TabFixture& f, const QString& a, const QString&) {
                                                 f.Choose(a, "units");
                                                 f.Tab.DeleteChosen();
                                               },
                                               "",
                                               {},
                                               {"units", "units\\VELSCOUT.FBI", "units\\VELWARDN.FBI"}};
}

void FilesTabTest::changeWaitsThenSaveKeepsOtherStoredBytes() {
  QFETCH(ChangeCase, change);
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  // Taken before the tab opens the archive. This is what the file must still equal while the
  // change waits, and what untouched entries must equal after saving.
  const auto before = StoredEntries(mod);
  fixture.Open({mod});
  QTemporaryDir local;
  QSignalSpy written(&fixture.Tab, &FilesTab::ArchivesWritten);
  change.Make(fixture, mod, local.path());
  QCOMPARE(fixture.Dialogs.Messages, QStringList());
  QVERIFY(fixture.Tab.AnyPending());
  // Makes sure that the archive can still be read, since FileBytes gives an empty string for a
  // file that it cannot open.
  QCOMPARE(FileBytes(mod).empty(), false);
  QCOMPARE(StoredEntries(mod), before);  // nothing written while it waits
  if (!change.ShownPending.empty()) {
    const QModelIndex marked = fixture.Shown(mod, change.ShownPending);
    QVERIFY(marked.isValid());
    QVERIFY(marked.data(Qt::FontRole).value<QFont>().italic());
    QVERIFY(marked.data().toString().startsWith(QString::fromUtf16(u"* ")));
  }
  for (const std::string& gone : change.Gone) {
    // Find goes by the name without regard to letter case: after the rename to README.TXT, a
    // search for readme.txt still gives a node. Only the spelling of its path shows that the old
    // name is gone.
    const FileNode* node = fixture.Tab.Model().Find(mod.toStdString(), gone);
    QVERIFY2(node == nullptr || PathOf(*node) != gone, gone.c_str());
  }

  QVERIFY(fixture.Tab.SaveAll());
  QCOMPARE(fixture.Dialogs.Messages, QStringList());
  QVERIFY(!fixture.Tab.AnyPending());
  // One signal for one Save All; the waiting change itself gave none.
  QCOMPARE(written.count(), 1);
  const auto after = StoredEntries(mod);
  for (const auto& [path, entry] : before) {
    // Every old path falls into one of three groups: it is gone, its content is given in After and
    // checked further down, or it must hold the very bytes it held before.
    const bool gone = std::find(change.Gone.begin(), change.Gone.end(), path) != change.Gone.end();
    if (gone) {
      QVERIFY2(!after.contains(path), path.c_str());
    } else if (!change.After.contains(path)) {
      QVERIFY2(after.contains(path), path.c_str());
      QVERIFY2(after.at(path).Stored == entry.Stored, path.c_str());  // the same bytes, not recompressed
    }
  }
  for (const auto& [path, content] : change.After) {
    QVERIFY2(after.contains(path), path.c_str());
    QCOMPARE(after.at(path).Content, content);
  }
  if (!change.ShownPending.empty()) {
    // For a new folder this is the only check that it was written.
    QVERIFY(after.contains(change.ShownPending));
    // The tree reads the archive again: nothing waits, nothing is marked.
    QVERIFY(!fixture.Shown(mod, change.ShownPending).data(Qt::FontRole).value<QFont>().italic());
  }
}

void FilesTabTest::undoBeforeSavingDropsTheChange() {
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  const std::string bytes = FileBytes(mod);
  fixture.Open({mod});
  fixture.Choose(mod, "units");
  fixture.Tab.DeleteChosen();
  fixture.Choose(mod, "readme.txt");
  // There is no docs folder in the archive, so the move has to bring it about. It is the second of
  // two steps, which are then undone from the last to the first.
  fixture.FileDialogs.Texts.push_back("docs\\readme.txt");
  fixture.Tab.RenameChosen();
  QCOMPARE(fixture.Tab.UndoAction()->text(), QString("&Undo move readme.txt to docs\\readme.txt"));
  fixture.Tab.Undo();
  QVERIFY(fixture.Shown(mod, "readme.txt").isValid());
  // The first undo takes back only the move; the deletion of units still waits.
  QVERIFY(!fixture.Shown(mod, "units").isValid());
  fixture.Tab.Undo();
  QVERIFY(fixture.Shown(mod, "units\\VELSCOUT.FBI").isValid());
  QVERIFY(!fixture.Tab.AnyPending());
  // Redo brings the deletion back; undone again, Save All writes nothing.
  fixture.Tab.Redo();
  QVERIFY(!fixture.Shown(mod, "units").isValid());
  fixture.Tab.Undo();
  // Saving with nothing waiting counts as success and leaves the file byte for byte as it was.
  QVERIFY(fixture.Tab.SaveAll());
  QCOMPARE(FileBytes(mod), bytes);
}

void FilesTabTest::addingOverAFileAsksFirst() {
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  fixture.Open({mod});
  QTemporaryDir local;
  WriteBytes(local.filePath("velscout.fbi"), "[UNITINFO]\n{\n\tUnitName=VELSCOUT;\n}\n");
  // Dropped on a file of units: it goes into units, where a file of that name (letter case aside) is.
  DropOnRow(fixture.Tab.View(), {local.filePath("velscout.fbi")}, fixture.Shown(mod, "units\\VELWARDN.FBI"));
  QCOMPARE(fixture.FileDialogs.ReplaceQuestions.size(), 1);
  // The question uses the spelling in the archive, not the lower-case name of the dropped file.
  QVERIFY(fixture.FileDialogs.ReplaceQuestions.front().startsWith("units\\VELSCOUT.FBI is in "));
  QVERIFY(!fixture.Tab.AnyPending());  // refused: nothing waits

  // This time the answer is yes, and the same file is added through AddPaths, without a drag. The
  // question count goes to 2 because the refused one is still in the list.
  fixture.FileDialogs.ReplaceAnswers.push_back(true);
  fixture.Tab.AddPaths({local.filePath("velscout.fbi")}, fixture.Shown(mod, "units"));
  QCOMPARE(fixture.FileDialogs.ReplaceQuestions.size(), 2);
  QVERIFY(fixture.Tab.SaveAll());
  const auto after = StoredEntries(mod);
  QCOMPARE(after.at("units\\VELSCOUT.FBI").Content, std::string("[UNITINFO]\n{\n\tUnitName=VELSCOUT;\n}\n"));
  // The new content goes in under the existing name. A second entry that differs only in letter
  // case would show up here.
  QVERIFY(!after.contains("units\\velscout.fbi"));
}

void FilesTabTest::badNamesAreRefused_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::newRow("up a level") << "units\\..\\x"
                              << "The name cannot be used";
  // After the escapes the typed text is units, two backslashes and x, so the name between the
  // backslashes is empty.
  QTest::newRow("empty name") << "units\\\\x"
                              << "The name cannot be used";
  QTest::newRow("drive") << "c:\\x"
                         << "The name cannot be used";
  QTest::newRow("a file's name in other case") << "UNITS\\velwardn.fbi"
                                               << "A file units\\VELWARDN.FBI is there";
  QTest::newRow("below a file") << "readme.txt\\x"
                                << "readme.txt is a file";
  // The character has a code above 255 and so no single byte that an archive name could hold.
  QTest::newRow("not single-byte") << QString::fromUtf16(u"units\\\u0416") << "single-byte";
}

void FilesTabTest::badNamesAreRefused() {
  QFETCH(QString, typed);
  QFETCH(QString, message);
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  fixture.Open({mod});
  // Nothing below the archive is chosen, so each row types its path in full, from the top of the
  // archive.
  fixture.Choose(mod, "");
  fixture.FileDialogs.Texts.push_back(typed);
  fixture.Tab.NewFolder();
  QCOMPARE(fixture.Dialogs.Messages.size(), 1);
  QVERIFY2(fixture.Dialogs.Messages.front().contains(message), qPrintable(fixture.Dialogs.Messages.front()));
  QVERIFY(!fixture.Tab.AnyPending());
  // A rename into a name another file has in other letter case asks to replace it, and
  // never makes two names that differ only in case.
  fixture.Choose(mod, "units\\VELSCOUT.FBI");
  fixture.FileDialogs.Texts.push_back("units\\velwardn.FBI");
  fixture.Tab.RenameChosen();
  // No answer is queued, so the question is recorded and refused, and the rename leaves nothing
  // waiting.
  QCOMPARE(fixture.FileDialogs.ReplaceQuestions.size(), 1);
  QVERIFY(!fixture.Tab.AnyPending());
}

void FilesTabTest::changeByAnotherProgramIsRefusedAndKept() {
  TabFixture fixture;
  const QString mod = fixture.Archive("mod.ufo", ModEntries());
  fixture.Open({mod});
  fixture.Choose(mod, "units\\VELWARDN.FBI");
  fixture.Tab.DeleteChosen();
  // Meanwhile another program gives the file new content.
  const std::string theirs = Replaced(WardenText, "Warden", "Warden Mk2");
  // Only a view of the bytes of theirs, which must therefore stay alive and unchanged until the
  // change has been applied.
  const auto content = std::as_bytes(std::span(theirs.data(), theirs.size()));
  const archive::FileChange put = archive::PutFile("units\\VELWARDN.FBI", content, true);
  // Written straight to disk, past the tab, whose waiting deletion still rests on the content it
  // read earlier.
  QVERIFY(archive::ApplyFileChanges(mod.toStdString(), std::span(&put, 1)).written());
  QVERIFY(!fixture.Tab.SaveAll());
  QCOMPARE(fixture.Dialogs.Messages.size(), 1);
  QVERIFY2(fixture.Dialogs.Messages.front().contains("units\\VELWARDN.FBI changed on disk since"),
           qPrintable(fixture.Dialogs.Messages.front()));
  QVERIFY(fixture.Tab.AnyPending());
  // The deletion was not carried out, so the other program's content is still there, and the step
  // stays for the user to undo or try again.
  QCOMPARE(StoredEntries(mod).at("units\\VELWARDN.FBI").Content, theirs);

  // An archive gone from disk is not written either, and its change still waits.
  QVERIFY(QFile::rename(mod, mod + ".gone"));
  QVERIFY(!fixture.Tab.SaveAll());
  QCOMPARE(fixture.Dialogs.Messages.size(), 2);
  QVERIFY2(fixture.Dialogs.Messages.back().contains("were not saved"), qPrintable(fixture.Dialogs.Messages.back()));
  QVERIFY(fixture.Tab.AnyPending());
  // The failed save must not leave a new file under the old name.
  QVERIFY(!QFileInfo::exists(mod));
}

void FilesTabTest::newArchiveEmptyOrFromAFolder() {
  QTemporaryDir folder;
  QWidget window;
  ScriptedDialogs dialogs;
  ScriptedFileDialogs fileDialogs;
  const QString open = folder.filePath("open.ufo");
  fixtures::WriteArchive(open.toStdString(), ModEntries());
  // The command gets its list of open archives from this function, which reads open by reference.
  // The window, both dialog objects and open are declared earlier and so outlive the command.
  NewArchiveCommand command(window, dialogs, fileDialogs, [&] { return LineList{open.toStdString()}; });
  QSignalSpy made(&command, &NewArchiveCommand::Made);

  fileDialogs.Sources.push_back(NewArchiveSource::Empty);
  fileDialogs.NewArchives.push_back(folder.filePath("empty.ufo"));
  command.Action()->trigger();
  QCOMPARE(made.count(), 1);
  QVERIFY(fixtures::ReadIndependently(FileBytes(folder.filePath("empty.ufo"))).empty());

  QDir(folder.path()).mkpath("mod/units");
  WriteBytes(folder.filePath("mod/units/VELSCOUT.FBI"), ScoutText);
  fileDialogs.Sources.push_back(NewArchiveSource::Folder);
  fileDialogs.Folders.push_back(folder.filePath("mod"));
  fileDialogs.NewArchives.push_back(folder.filePath("packed.hpi"));
  command.Action()->trigger();
  QCOMPARE(made.count(), 2);
  const auto entries = StoredEntries(folder.filePath("packed.hpi"));
  // The picked folder is the top of the archive, so its own name is left out: the path is
  // units\VELSCOUT.FBI, without mod. Add Folder differs, as it keeps the folder's name.
  QCOMPARE(entries.at("units\\VELSCOUT.FBI").Content, ScoutText);

  // An archive open in the window is not replaced.
  const std::string before = FileBytes(open);
  fileDialogs.Sources.push_back(NewArchiveSource::Empty);
  fileDialogs.NewArchives.push_back(open);
  command.Action()->trigger();
  // The count stays at 2: a refused archive is not announced, so a listener would not open or
  // reload anything for it.
  QCOMPARE(made.count(), 2);
  QCOMPARE(dialogs.Messages.size(), 1);
  QVERIFY(dialogs.Messages.front().contains("is open"));
  // The answers for the new archive were given in full, so only the check against the open list
  // keeps the old file as it was.
  QCOMPARE(FileBytes(open), before);
}

QTEST_MAIN(FilesTabTest)
#include "files_tab_test.moc"
