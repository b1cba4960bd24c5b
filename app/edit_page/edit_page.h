// The Edit Page: its controls (the file's name, the editor with its colours and find
// bar, "Edit"/"Save" and "Cancel") and what they do, over the Qt-free EditSession that
// decides what a save, a cancel, an exit or a close must do. The page asks the user
// the questions the session names, and tells through signals what the rest of the
// window must follow (the list tabs, the row edited, a save's news).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QObject>

#include "app/dialogs/command_table.h"
#include "app/edit_page/line_numbered_editor.h"
#include "catalogue/changes/edit_page_session.h"
#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace marrowick {

class SaveWait;
class WindowDialogs;

class EditPage : public QObject {
  Q_OBJECT

 public:
  // The find bar's width, right of the buttons.
  static constexpr int FindBarWidth = 180;

  // Adds the page, hidden, to pages.
  EditPage(QTabWidget& pages, EditSession& session, WindowDialogs& dialogs, Guard guard);

  // Reads archives again as the disk now holds them (the answer "Reload"), asking only
  // about what the page does not know of (changes to other definitions that wait to be
  // saved); false when the user chose to keep them, and nothing was read. Set by the
  // part that reads archives.
  void SetReload(std::function<bool(const LineList&)> reload) { reload_ = std::move(reload); }

  // The controls the window places: the sheet ("EditSheet"), the file's name
  // ("EditSheetLabel"), the editor ("EditMemo"), the buttons ("EditSave", "EditCancel")
  // and the find bar ("EditFindBar", hidden until Ctrl+F).
  QWidget* Sheet() const { return editSheet_; }
  QLabel* Label() const { return editSheetLabel_; }
  QPlainTextEdit* Memo() const { return editMemo_; }
  QPushButton* SaveButton() const { return editSave_; }
  QPushButton* CancelButton() const { return editCancel_; }
  QWidget* FindBar() const { return editFindBar_; }

  EditSession& Session() { return session_; }
  // The sheet the page goes back to when it is left.
  QWidget* ReturnPage() const { return returnPage_; }
  bool Shown() const;

  // Shows entry, for view's rows of it, with the cursor on line (-1: the definition's
  // first, a section's header line), the definition's header in sight.
  void OpenDefinition(ReportView& view, UnPacked& entry, int section, int line);
  // The same from beside the page, which may show another file: that file is left as
  // Cancel leaves it, asking first about a changed text; on the page's own file only the
  // cursor moves and the text stays as it is. False when the page stays as it was (the
  // user kept the text, or its save did not go through).
  bool OpenInstead(ReportView& view, UnPacked& entry, int section, int line);
  // The weight list in the editor (Ctrl+S on a locked page).
  void ShowWeightList(const LineList& lines);
  // "Edit" unlocks; "Save" saves.
  void SaveClick();
  void CancelClick();
  void MemoChange() { session_.EditMemoChange(); }
  // Esc: closes the find bar when it has the focus, else "Cancel".
  void Escape();
  void ShowFindBar();
  // Ctrl+R: Find and Replace, starting from the find bar's text.
  void ShowReplace();
  // Finds the find bar's text after the cursor (or before it), round the end; marks the
  // bar when there is no match.
  void Find(bool backward);

  // Whether the page is unlocked on an entry and its text differs from the entry's:
  // work that leaving the page would lose.
  bool TextChanged();
  // Asks about every piece of work that ending the program would lose (the open edit,
  // entries whose archive still holds their old text) and does what the user answers.
  // True when the window may go.
  bool MayClose();
  // The same for what reading archive again or closing it would lose (but dropped).
  bool MayDropUnsavedOf(const std::string& archive, const UnPacked* dropped = nullptr);
  // After a close or a reload moved entries: the page follows its entry, or closes.
  void FollowMoves(const EntryMoves& moves);
  // The page's label: the file and its archive, and whether the disk lacks its text.
  void ShowLabel();
  // The button's caption and whether the text can be changed show the session's state.
  void ShowState();

 signals:
  // The page was opened (the list tabs hide) or left (they show again).
  void ListSheetsShown(bool shown);
  // The page was left: the row of entry's section in view is to be chosen again.
  void Left(const ReportView& view, const UnPacked& entry, int section);
  // A save changed the tables (whether or not it reached the disk): the mod is checked again.
  void TablesChanged();
  // A save wrote entry into its archive, with everything it holds; otherWriter: another
  // program wrote the archive too, whose other files are to be read again.
  void EntrySaved(UnPacked& entry, bool otherWriter);
  // Entries went on or off the list of those not on disk: the window's title follows.
  void NotOnDiskChanged();

 private:
  void Build(QTabWidget& pages);
  void BuildFindBar();
  // Puts the cursor on line of entry's text (-1: section's header line), which begins
  // at the editor's line firstLine, with the header in sight where it fits.
  void PlaceCursor(const UnPacked& entry, int section, int line, int firstLine);
  // What "Save" does; true when nothing of the edit is left unwritten.
  bool Save();
  // Shows what a save did; asks what to do when the entry was changed on disk, and does it.
  bool FinishSave(EditSaveResult result, SaveWait& wait);
  // "Show differences": the disk's text beside the page's.
  void ShowDifferences(const UnPacked& entry, const TextChangedOnDisk& disk);
  // The answer "Reload": the archive as the disk holds it, the typed text on the clipboard.
  void ReloadAfterChangeOnDisk(UnPacked& entry);
  bool AskAboutNotOnDisk(const std::vector<UnPacked*>& entries);
  void Leave();

  QWidget* editSheet_ = nullptr;
  QLabel* editSheetLabel_ = nullptr;
  LineNumberedEditor* editMemo_ = nullptr;
  QPushButton* editSave_ = nullptr;
  QPushButton* editCancel_ = nullptr;
  QWidget* editFindBar_ = nullptr;
  QLineEdit* editFind_ = nullptr;
  QToolButton* editFindPrevious_ = nullptr;
  QToolButton* editFindNext_ = nullptr;

  QTabWidget& pages_;
  EditSession& session_;
  WindowDialogs& dialogs_;
  Guard guard_;
  std::function<bool(const LineList&)> reload_;
  QWidget* returnPage_ = nullptr;
};

}  // namespace marrowick
