// The four tables and list views of one run, with their sort columns and directions,
// the run's choice of textual or value sort, and the list of archives already opened.
// The window and the command-line tool both list and sort definitions through this
// one class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/changes/disk_record.h"
#include "catalogue/listing/archive_splice.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/value_sort.h"
#include "store/load/archive_identity.h"
#include "store/load/load_archive.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// The four listings, in the order in which an archive's directories are loaded.
enum class ListingKind : std::size_t { Units, Weapons, Download, Corpses };

// One of the four listings: its short name, the archive directory it loads, its table
// and view, and the column and direction its view is sorted by.
struct Listing {
  const char* Name;       // "units", "weapons", "download", "corpses"
  const char* Directory;  // "units", "weapons", "download", "features\corpses"
  AllUnpacked& Table;
  ReportView& View;
  std::uint16_t& SortColumn;
  bool Sectioned;
  SortDirection& Direction;
  // The rows of definitions without a value in the view's first column (ReportRow::
  // Unnumbered), while the view does not list them; empty while it does.
  ReportView& Unlisted;
};

// What became of one archive of a pick: whether it opened (and why not), and the files
// of the four listed directories that could not be read, each with its cause.
struct ArchiveLoad {
  std::string Path;
  // NotOpened: its sentence says why, in the words of NotOpened (store/load/load_archive.h).
  archive::Outcome<LoadOutcome> outcome{LoadOutcome::NotOpened, {}, {}};
  std::vector<UnreadableFile> UnreadableFiles;  // damaged, or too large to be a definition
  // Files that were read but could not be read as definitions, so that they got no
  // rows: each the range error's message ("Range check error: a line longer than ...").
  std::vector<std::string> UnreadDefinitions;
};

// The listing that a window shows in front while it opens archives: its rows are built
// first, and its view is filled (fitted and sorted) before the others', and then
// Listed runs, so that the window can show it while the other views are filled.
struct FrontListing {
  ListingKind Kind;
  std::function<void()> Listed;
};

// What closing or reloading an archive did: where the entries of the four tables went
// (those of the archive to nothing, or, reloaded, to their fresh entries of the same
// path), and what the reload's read could not take.
struct ArchiveChange {
  EntryMoves Moves;
  ArchiveLoad Load;  // a reload whose archive did not open (Load.outcome NotOpened) changed nothing
};

class ComputedListings;
class Formula;

class Workspace {
 public:
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  AllUnpacked UnitFiles, WeaponFiles, DownloadFiles, CorpseFiles;
  ReportView UnitView, WeaponView, DownloadView, CorpseView;
  std::uint16_t UnitSortColumn = 0, WeaponSortColumn = 0, DownloadSortColumn = 0, CorpseSortColumn = 0;
  // Always Ascending while the value sort is off.
  SortDirection UnitSortDirection = SortDirection::Ascending, WeaponSortDirection = SortDirection::Ascending,
                DownloadSortDirection = SortDirection::Ascending, CorpseSortDirection = SortDirection::Ascending;
  // The rows of definitions that the views do not list, one view for each listing.
  ReportView UnitUnlisted, WeaponUnlisted, DownloadUnlisted, CorpseUnlisted;
  // Absent until the first confirmed pick; then every archive that opened, spelled as
  // it was picked, in the order of loading.
  std::optional<LineList> OpenedArchives;

  // The four listings in load order: units, weapons, download, corpses.
  std::array<Listing, 4> Listings();
  Listing ListingOf(ListingKind kind) { return Listings()[static_cast<std::size_t>(kind)]; }

  // What the window's creation does: empties the tables, sets the sort columns to 0
  // (ascending), gives each view its columns and each table its Fields. Install fit
  // hooks first.
  void SetUp();

  // Opens the picked archives as the Open command does after its dialog: drops every
  // path that names an archive opened before, or one picked earlier in the same pick,
  // by the file it is (ArchiveIdentities: another spelling or a link is the same
  // archive); loads each remaining one's four directories in order, recording it as
  // opened once it loaded; then lists the new entries of the four views once, and marks
  // the copies that the game does not use (RankCopies). Each archive is read once for
  // its four directories; the tables grow as they need. An archive that could not be
  // opened, or not loaded whole (no memory for its entries: they leave the tables
  // again), is not recorded, so a later pick tries it again, and the archives before
  // and after it load as they would without it. Such archives, and files that could
  // not be read, are returned for the program to tell (LoadProblem), one ArchiveLoad
  // for each archive that was loaded, in order. beforeLoad, when given, hears each
  // archive's path before that archive is read.
  std::vector<ArchiveLoad> OpenArchives(LineList picked, const std::function<void(const std::string&)>& beforeLoad = {},
                                        const FrontListing* front = nullptr);

  // How OpenedArchives spells the archive that path names (any spelling, a link to it),
  // when it is open.
  std::optional<std::string> OpenedSpellingOf(const std::string& path) const;

  // How many of the archives accepted for loading could be opened, and are still open.
  int LoadedArchives() const { return loadedArchives_; }

  // Closes an opened archive (path as OpenedArchives spells it): its entries leave the
  // tables, its rows the views, and it leaves OpenedArchives, so that a later pick
  // opens it again. The other entries keep their order; every entry that moved is in
  // the result's moves, which whatever points at entries must follow.
  ArchiveChange CloseArchive(const std::string& path);
  // Reads an opened archive again: its entries and rows are those of the archive as it
  // now is, in the same place of the order of opening; the views keep their sort, and
  // its changes waiting are forgotten. An archive that does not open, or cannot be read
  // whole, changes nothing (the result says why).
  ArchiveChange ReloadArchive(const std::string& path);
  // The opened archives whose file is no longer what this run last read or wrote (another
  // program wrote, replaced or removed it), or whose files shown with changes are older
  // than the disk's, in the order of opening (DiskRecord::ChangedOnDisk).
  LineList ArchivesChangedOnDisk() const;
  // After a save that found another program's write to the archive: reads it again and
  // gives each file of the four folders without changes waiting the bytes the disk now
  // holds, in its own slot; a file with changes keeps them, noted as older than the disk
  // where the disk's copy changed. Where the other program added or removed files of
  // those folders, or the archive cannot be read, nothing changes and the archive stays
  // changed on disk, for Reload to show. Returns the files given new bytes, whose rows
  // are to be built again (RefreshEntries, then RankCopies). written: files the save
  // just wrote, which hold what the disk holds and are not read.
  std::vector<UnPacked*> RefreshFromDisk(const std::string& path, std::span<UnPacked* const> written = {});

  // What this run knows of the disk and what waits to be saved (disk_record.h). The
  // opens, closes and reloads here keep it in step.
  DiskRecord& Record() { return record_; }
  const DiskRecord& Record() const { return record_; }

  // The message for an archive that could not be opened (the outcome's sentence), or
  // whose files in the four listed directories could not all be read (each with its
  // cause); empty when the load was complete.
  static std::string LoadProblem(const std::string& archivePath, const archive::Outcome<LoadOutcome>& outcome,
                                 const std::vector<UnreadableFile>& unreadableFiles);
  // The same for a whole load: also the files that could not be read as definitions.
  static std::string LoadProblem(const ArchiveLoad& load);

  // Whether the views list the definitions without a value in their first column
  // (with an empty first cell) rather than keep them in Unlisted. Off until set;
  // switching moves the rows and fits and sorts the views again.
  bool ListUnnumbered() const { return listUnnumbered_; }
  void SetListUnnumbered(bool on);
  // Whether the four views read every key of their definitions into their rows
  // (ReportView::ReadsOtherKeys), for filters, key columns and changes of keys beyond
  // the tables' own columns. On until set; set it before the archives are opened.
  void SetReadsOtherKeys(bool on);
  // Whether OpenArchives reads only the folder of one listing (kind) and leaves the other
  // three tables empty: for a command that changes one table, which needs no other
  // folder read. Every listing until set; set it before the archives are opened.
  void SetLoadsOnly(std::optional<ListingKind> kind) { loadsOnly_ = kind; }
  // How many definitions of the listing have no value in the first column, listed or not.
  int UnnumberedCount(ListingKind kind);
  // Where a filling of view (one of the four views) puts the rows of definitions
  // without a value in the first column: the view itself while it lists them, else its
  // Unlisted view. nullptr for any other view.
  ReportView* HeldBackFor(const ReportView& view);

  // A click on a column header: that column becomes the view's sort column, and the
  // view is sorted by it. With the value sort off, always ascending; with it on, a
  // click on the current sort column reverses the direction and a click on another
  // column sorts ascending.
  void ColumnClick(Listing listing, const ReportColumn& column);

  // Sorts listing's view by column in direction, whatever was clicked before: for a
  // sort chosen by name (a command's option, a remembered choice). With the value sort
  // off the direction is ascending whatever is asked.
  void SortListing(Listing listing, std::uint16_t column, SortDirection direction);

  // Whether the views sort by value (CompareItemsByValue, in each listing's direction)
  // rather than by text (CompareItems, ascending). Off until set.
  bool NumericSort() const { return numericSort_; }
  // Switches the value sort on or off and sorts the four views again by their sort
  // columns; nothing happens when it already is so. Switching it off sets every
  // direction back to ascending.
  void SetNumericSort(bool on);

  // The opened archives from the one whose copies the game uses first to the last, as
  // the game ranks them (store/load/archive_rank.h).
  LineList ArchivesByRank() const;
  // Marks the rows of the four listings whose definitions the game does not use, since
  // a higher-ranked archive holds a copy (ReportRow::HiddenBy, MarkHiddenCopies), then
  // works out the cells of the computed columns that the views show, which depend on
  // those marks (ComputedListings::Compute). Opening, closing and reloading archives do
  // it; whatever builds rows anew (a save, a change of values) must do it again after.
  void RankCopies();

  // The computed columns of the four listings (catalogue/computed/computed_listings.h):
  // the built-in ones, the user's formulas of each listing and the build power.
  const ComputedListings& Computed() const { return *computed_; }
  // The column of kind's view that shows the computed column name ("@DPS", letter case
  // ignored), added with its cells where there is none yet; nothing when the listing
  // has no computed column of that name.
  std::optional<int> ComputedColumnOf(ListingKind kind, std::string_view name);
  // The listing's formulas as a whole (ComputedListings::SetFormulas): the columns of
  // formulas no longer given leave the view, the others are worked out again. Refused,
  // changing nothing, as SetFormulas refuses.
  archive::Status SetFormulas(ListingKind kind, std::vector<Formula> formulas);
  // The build power that the units' @BuildSeconds divides by (100 until set); refused
  // unless it is a number above 0.
  archive::Status SetBuildPower(double power);

  // The order of two rows of one listing's view under the current sort column,
  // direction and choice of sort: what each view's compare handler answers.
  int CompareRows(ListingKind kind, const ReportRow& first, const ReportRow& second);

 private:
  // The place of an opened archive in the order of opening (or past the end).
  int OpeningPlaceOf(const std::string& path) const;
  // Takes an archive's rows out of every view, and its entries out of every table (put
  // fresh's in their place, when given).
  void SpliceOut(const std::string& path, std::array<AllUnpacked, 4>* fresh, ArchiveChange& change);

  std::unique_ptr<ComputedListings> computed_;
  bool numericSort_ = false;
  bool listUnnumbered_ = false;
  std::optional<ListingKind> loadsOnly_;
  DiskRecord record_;
  int loadedArchives_ = 0;
  ArchiveIdentities opened_;  // the archives of OpenedArchives, by the file they are
};

}  // namespace marrowick
