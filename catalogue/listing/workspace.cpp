#include "catalogue/listing/workspace.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "archive/format/content_hash.h"
#include "archive/format/path.h"
#include "archive/read/current_entries.h"
#include "archive/system/processors.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/computed/computed_listings.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/game_copies.h"
#include "catalogue/listing/key_columns.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/rows_ahead.h"
#include "catalogue/listing/text_sort.h"
#include "store/load/archive_rank.h"
#include "store/load/load_archive.h"
#include "store/tables/errors.h"
#include "store/tables/unpacked.h"

namespace marrowick {

namespace {

// Adds the files of load that could not be read as definitions to it.
void NoteUnread(ArchiveLoad& load, const FillReport& filled) {
  for (const UnreadDefinition& unread : filled.Unread) {
    if (unread.Entry->ParentFile == load.Path) load.UnreadDefinitions.push_back(unread.Message);
  }
}

}  // namespace

Workspace::Workspace() : computed_(std::make_unique<ComputedListings>()) {
  // Each view sorts by its own sort column and direction, read at the moment of the sort.
  for (ListingKind kind : {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    ListingOf(kind).View.SetCompareHandler([this, kind](const ReportRow& first, const ReportRow& second) {
      return CompareRows(kind, first, second);
    });
  }
}

Workspace::~Workspace() = default;

std::array<Listing, 4> Workspace::Listings() {
  return {{
      {"units", "units", UnitFiles, UnitView, UnitSortColumn, false, UnitSortDirection, UnitUnlisted},
      {"weapons", "weapons", WeaponFiles, WeaponView, WeaponSortColumn, true, WeaponSortDirection, WeaponUnlisted},
      {"download", "download", DownloadFiles, DownloadView, DownloadSortColumn, true, DownloadSortDirection,
       DownloadUnlisted},
      {"corpses", "features\\corpses", CorpseFiles, CorpseView, CorpseSortColumn, true, CorpseSortDirection,
       CorpseUnlisted},
  }};
}

void Workspace::SetUp() {
  const std::array<std::span<const std::string_view>, 4> ownKeys = {UnitFields, WeaponFields, DownloadFields,
                                                                    CorpseFields};
  const std::array<Listing, 4> listings = Listings();

  for (std::size_t v = 0; v < listings.size(); ++v) {
    const Listing& listing = listings[v];
    ResetTable(listing.Table);
    listing.SortColumn = 0;
    listing.Direction = SortDirection::Ascending;
    for (std::string_view key : ownKeys[v]) AddKeyColumn(listing.View, listing.Table, key);
    // Column 0 was stretched to the view's width while it was the only column; now
    // that others follow it, it fits its caption.
    listing.View.FitColumn(0);
  }
  for (std::string_view key : ExtraFields) {
    for (const Listing& listing : listings) AddKeyColumn(listing.View, listing.Table, key);
  }
}

std::vector<ArchiveLoad> Workspace::OpenArchives(LineList picked,
                                                 const std::function<void(const std::string&)>& beforeLoad,
                                                 const FrontListing* front) {
  if (!OpenedArchives) OpenedArchives.emplace();
  ArchiveIdentities thisPick;
  std::erase_if(picked, [&](const std::string& path) {
    if (opened_.Contains(path) || thisPick.Contains(path)) return true;
    thisPick.Record(path);
    return false;
  });
  std::vector<ArchiveLoad> loads;
  if (picked.empty()) return loads;
  loads.reserve(picked.size());

  const std::array<Listing, 4> listings = Listings();
  // Each file's rows are built while the next files load.
  std::array<RowsAhead::Table, RowsAhead::Listings> tables;
  for (std::size_t i = 0; i < listings.size(); ++i)
    tables[i] = {&listings[i].Table.Fields, listings[i].Sectioned, listings[i].View.ReadsOtherKeys()};
  const std::optional<std::size_t> first =
      front != nullptr ? std::optional<std::size_t>(static_cast<std::size_t>(front->Kind)) : std::nullopt;
  RowsAhead ahead(tables, archive::UsableProcessors(), first);
  // With a listing in front, every archive's front folder is read first, so that its
  // view shows before the other folders are read; each archive is still opened once.
  std::vector<std::unique_ptr<archive::LoadedArchive>> readArchives(picked.size());
  // The files that could not be read, by archive and listing: told in listing order.
  std::vector<std::array<std::vector<UnreadableFile>, 4>> unreadable(picked.size());
  const auto wanted = [&](std::size_t i, bool frontPass) {
    if (loadsOnly_ && static_cast<std::size_t>(*loadsOnly_) != i) return false;
    return !first || (i == *first) == frontPass;
  };
  // Loads the wanted folders of the archive of load; false when it cannot be loaded
  // whole (no memory for its entries): then the entries of this pass leave the tables
  // again (those of the tables whose entries end with them) and the load says why.
  const auto loadFolders = [&](std::size_t a, const archive::LoadedArchive& archive, bool frontPass) {
    ArchiveLoad& load = loads[a];
    std::array<std::int32_t, 4> countsBefore{};
    for (std::size_t i = 0; i < listings.size(); ++i) countsBefore[i] = listings[i].Table.Count;
    try {
      for (std::size_t i = 0; i < listings.size(); ++i) {
        if (!wanted(i, frontPass)) continue;
        const Listing& listing = listings[i];
        const LoadReport report =
            LoadArchive(listing.Table, archive, load.Path, listing.Directory, MaxDefinitionFileSize,
                        [&ahead, i](UnPacked& slot) { ahead.Add(i, slot); });
        unreadable[a][i] = report.UnreadableFiles;
      }
      return true;
    } catch (const std::exception& error) {
      // An archive that cannot be loaded whole is refused alone: its entries leave the
      // tables, and the archives before and after it stay.
      ahead.Forget([&](const UnPacked* entry) {
        for (std::size_t i = 0; i < listings.size(); ++i) {
          const std::optional<std::size_t> slot = SlotIndexOf(listings[i].Table, entry);
          if (slot && *slot >= static_cast<std::size_t>(countsBefore[i])) return true;
        }
        return false;
      });
      for (std::size_t i = 0; i < listings.size(); ++i) TruncateTable(listings[i].Table, countsBefore[i]);
      load.outcome = NotOpened(load.Path, {ErrorText(error), archive::ErrorKind::Other});
      unreadable[a] = {};
      return false;
    }
  };
  for (std::size_t a = 0; a < picked.size(); ++a) {
    const std::string& path = picked[a];
    if (beforeLoad) beforeLoad(path);
    ArchiveLoad& load = loads.emplace_back();
    load.Path = path;
    // One read of the archive serves the loads of all four directories. Its stamp is
    // taken first: a change made while it is read is then noticed later.
    record_.NoteRead(path, StampOf(path));
    archive::Result<std::unique_ptr<archive::LoadedArchive>> opened = archive::LoadedArchive::Read(path);
    load.outcome =
        opened ? archive::Outcome<LoadOutcome>{LoadOutcome::Opened, {}, {}} : NotOpened(path, opened.error());
    if (load.outcome != LoadOutcome::Opened) {
      continue;
    }
    readArchives[a] = std::move(*opened);
    // Without a listing in front the archive is loaded whole here, and let go at once.
    if (!loadFolders(a, *readArchives[a], true) || !first) readArchives[a].reset();
  }
  const auto fill = [&](std::size_t i, BuiltRows& built) {
    const Listing& listing = listings[i];
    const FillReport filled = FillView(listing.View, listing.Table, listing.Sectioned, NewEntriesPass, nullptr,
                                       listUnnumbered_ ? &listing.View : &listing.Unlisted, &built);
    // Each entry is of the load whose path it records (each archive is loaded once).
    for (ArchiveLoad& load : loads) NoteUnread(load, filled);
  };
  // The listing in front first, shown while the other folders are read and their rows
  // built.
  if (first) {
    BuiltRows built = ahead.Finish(*first);
    fill(*first, built);
    if (front->Listed) front->Listed();
    for (std::size_t a = 0; a < picked.size(); ++a) {
      if (!readArchives[a]) continue;
      const bool loaded = loadFolders(a, *readArchives[a], false);
      readArchives[a].reset();
      if (loaded) continue;
      // Its front rows are shown already: they leave the front view and table again.
      const Listing& listing = listings[*first];
      const std::string& path = picked[a];
      const auto ofArchive = [&path](const ReportRow& row) {
        return row.Data != nullptr && row.Data->ParentFile == path;
      };
      listing.View.RemoveRowsIf(ofArchive);
      listing.Unlisted.RemoveRowsIf(ofArchive);
      EntryMoves moves;
      SpliceArchive(
          listing.Table, path, nullptr, [](const std::string&) { return 0; }, moves);
      FollowMoves(listing.View, moves);
      FollowMoves(listing.Unlisted, moves);
      record_.FollowMoves(moves);
      loads[a].UnreadDefinitions.clear();
    }
  }
  for (std::size_t a = 0; a < loads.size(); ++a) {
    ArchiveLoad& load = loads[a];
    for (std::vector<UnreadableFile>& files : unreadable[a])
      load.UnreadableFiles.insert(load.UnreadableFiles.end(), files.begin(), files.end());
    if (load.outcome == LoadOutcome::Opened) {
      opened_.Record(load.Path);
      OpenedArchives->push_back(load.Path);
      ++loadedArchives_;
    } else {
      record_.Forget(load.Path);
    }
  }
  std::array<BuiltRows, RowsAhead::Listings> built = ahead.Finish();
  for (std::size_t i = 0; i < listings.size(); ++i) {
    if (i != first) fill(i, built[i]);
  }
  RankCopies();
  return loads;
}

std::string Workspace::LoadProblem(const std::string& archivePath, const archive::Outcome<LoadOutcome>& outcome,
                                   const std::vector<UnreadableFile>& unreadableFiles) {
  if (outcome != LoadOutcome::Opened) return outcome.sentence;
  std::string damaged;
  std::string tooLarge;
  for (const UnreadableFile& file : unreadableFiles) {
    std::string& list = file.TooLarge ? tooLarge : damaged;
    list += "\n" + file.Path;
    if (!file.Cause.message.empty()) list += ": " + file.Cause.message;
  }
  std::string text;
  if (!damaged.empty()) {
    text = "Some files of " + archivePath + " are damaged and could not be read, so they are not listed:" + damaged;
  }
  if (!tooLarge.empty()) {
    static_assert(MaxDefinitionFileSize == 16 * 1024 * 1024, "the message gives the limit");
    if (!text.empty()) text += "\n\n";
    text += "Some files of " + archivePath +
            " are larger than the 16 MiB (16,777,216 bytes) that a definition file may hold, so they were not "
            "read:" +
            tooLarge;
  }
  return text;
}

std::string Workspace::LoadProblem(const ArchiveLoad& load) {
  std::string text = LoadProblem(load.Path, load.outcome, load.UnreadableFiles);
  if (!load.UnreadDefinitions.empty()) {
    if (!text.empty()) text += "\n\n";
    for (const std::string& message : load.UnreadDefinitions) text += message + "\n";
    text += load.UnreadDefinitions.size() == 1 ? "That file is not listed." : "Those files are not listed.";
  }
  return text;
}

void Workspace::SetListUnnumbered(bool on) {
  if (on == listUnnumbered_) return;
  listUnnumbered_ = on;
  for (const Listing& listing : Listings()) {
    std::vector<std::unique_ptr<ReportRow>> moved;
    ReportView& from = on ? listing.Unlisted : listing.View;
    ReportView& to = on ? listing.View : listing.Unlisted;
    from.RemoveRowsIf([](const ReportRow& row) { return row.Unnumbered; }, &moved);
    for (auto& row : moved) to.AppendRow(std::move(row));
    // Rows listed now may hold keys that the view's choice gives a column.
    AddChosenKeyColumns(listing.View, &listing.Unlisted, false);
    listing.View.FitAllColumns();
    listing.View.Sort();
  }
}

void Workspace::SetReadsOtherKeys(bool on) {
  for (const Listing& listing : Listings()) listing.View.SetReadsOtherKeys(on);
}

ReportView* Workspace::HeldBackFor(const ReportView& view) {
  for (const Listing& listing : Listings()) {
    if (&listing.View == &view) return listUnnumbered_ ? &listing.View : &listing.Unlisted;
  }
  return nullptr;
}

int Workspace::UnnumberedCount(ListingKind kind) {
  const Listing listing = ListingOf(kind);
  if (!listUnnumbered_) return listing.Unlisted.RowCount();
  int count = 0;
  for (const auto& row : listing.View.Rows()) count += row->Unnumbered ? 1 : 0;
  return count;
}

std::optional<std::string> Workspace::OpenedSpellingOf(const std::string& path) const {
  if (!OpenedArchives || !opened_.Contains(path)) return std::nullopt;
  for (const std::string& open : *OpenedArchives) {
    ArchiveIdentities one;
    one.Record(open);
    if (one.Contains(path)) return open;
  }
  return std::nullopt;
}

int Workspace::OpeningPlaceOf(const std::string& path) const {
  if (!OpenedArchives) return 0;
  const auto found = std::find(OpenedArchives->begin(), OpenedArchives->end(), path);
  return static_cast<int>(found - OpenedArchives->begin());
}

void Workspace::SpliceOut(const std::string& path, std::array<AllUnpacked, 4>* fresh, ArchiveChange& change) {
  const std::array<Listing, 4> listings = Listings();
  const auto place = [this](const std::string& archive) { return OpeningPlaceOf(archive); };
  const auto ofArchive = [&path](const ReportRow& row) { return row.Data != nullptr && row.Data->ParentFile == path; };
  for (std::size_t i = 0; i < listings.size(); ++i) {
    const Listing& listing = listings[i];
    listing.View.RemoveRowsIf(ofArchive);
    listing.Unlisted.RemoveRowsIf(ofArchive);
    const std::vector<UnPacked*> freshPlaces =
        SpliceArchive(listing.Table, path, fresh != nullptr ? &(*fresh)[i] : nullptr, place, change.Moves);
    // The rows follow their entries before the fresh ones get rows of their own.
    FollowMoves(listing.View, change.Moves);
    FollowMoves(listing.Unlisted, change.Moves);
    const FillReport filled = FillEntries(listing.View, listing.Table, listing.Sectioned, freshPlaces,
                                          listUnnumbered_ ? &listing.View : &listing.Unlisted);
    NoteUnread(change.Load, filled);
  }
  record_.FollowMoves(change.Moves);
  RankCopies();
}

ArchiveChange Workspace::CloseArchive(const std::string& path) {
  ArchiveChange change;
  change.Load.Path = path;
  SpliceOut(path, nullptr, change);
  if (OpenedArchives) {
    const auto before = OpenedArchives->size();
    std::erase(*OpenedArchives, path);
    if (OpenedArchives->size() != before) --loadedArchives_;
  }
  opened_.Forget(path);
  record_.Forget(path);
  return change;
}

ArchiveChange Workspace::ReloadArchive(const std::string& path) {
  ArchiveChange change;
  change.Load.Path = path;
  const std::optional<FileStamp> stamp = StampOf(path);
  const archive::Result<std::unique_ptr<archive::LoadedArchive>> read = archive::LoadedArchive::Read(path);
  if (!read) {
    change.Load.outcome = NotOpened(path, read.error());
    return change;
  }
  change.Load.outcome.kind = LoadOutcome::Opened;
  // The fresh entries are read into tables of their own, then take the old ones' place.
  auto fresh = std::make_unique<std::array<AllUnpacked, 4>>();
  const std::array<Listing, 4> listings = Listings();
  try {
    for (std::size_t i = 0; i < listings.size(); ++i) {
      const LoadReport report =
          LoadArchive((*fresh)[i], **read, path, listings[i].Directory, MaxDefinitionFileSize, {});
      change.Load.UnreadableFiles.insert(change.Load.UnreadableFiles.end(), report.UnreadableFiles.begin(),
                                         report.UnreadableFiles.end());
    }
  } catch (const std::exception& error) {
    // Not read whole (no memory for its entries): the archive stays as it was read before.
    change.Load.outcome = NotOpened(path, {ErrorText(error), archive::ErrorKind::Other});
    change.Load.UnreadableFiles.clear();
    return change;
  }
  // What waited to be saved into the archive is given up with what was read of it.
  record_.Forget(path);
  SpliceOut(path, fresh.get(), change);
  record_.NoteRead(path, stamp);
  return change;
}

std::vector<UnPacked*> Workspace::RefreshFromDisk(const std::string& path, std::span<UnPacked* const> written) {
  const std::optional<FileStamp> stamp = StampOf(path);
  const std::array<Listing, 4> listings = Listings();
  const std::unordered_set<const UnPacked*> known(written.begin(), written.end());
  std::vector<UnPacked*> shown;
  std::vector<std::string> paths;
  std::size_t writtenShown = 0;
  for (const Listing& listing : listings) {
    for (std::int32_t slot = 0; slot < listing.Table.Count; ++slot) {
      UnPacked& entry = SlotAt(listing.Table, slot);
      if (entry.ParentFile != path || entry.IsDir == DirectoryMark) continue;
      if (known.contains(&entry)) {
        ++writtenShown;
        continue;
      }
      shown.push_back(&entry);
      paths.push_back(entry.UnpackedFile);
    }
  }
  // Only the files of the four folders are read, on all cores: not the rest of the archive.
  std::vector<std::string> files;
  const archive::Result<std::vector<archive::CurrentEntry>> current =
      archive::ReadCurrentEntries(path, paths, 0, &files);
  if (!current) return {};
  // The files the four folders hold on disk must be those the tables show: as many, and
  // each of those shown there.
  std::size_t inFolders = 0;
  for (const std::string_view file : files) {
    for (const Listing& listing : listings) {
      const std::string_view folder = listing.Directory;
      if (file.size() > folder.size() && file[folder.size()] == '\\' &&
          archive::NamesEqual(file.substr(0, folder.size()), folder) &&
          file.find('\\', folder.size() + 1) == std::string_view::npos)
        ++inFolders;
    }
  }
  if (inFolders != shown.size() + writtenShown) return {};
  for (const archive::CurrentEntry& entry : *current) {
    if (!entry.exists || entry.damaged || entry.content.size() > static_cast<std::size_t>(MaxDefinitionFileSize))
      return {};
  }
  record_.NoteRead(path, stamp);
  std::vector<UnPacked*> refreshed;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    UnPacked& entry = *shown[i];
    const std::vector<std::byte>& content = (*current)[i].content;
    const std::string_view now(reinterpret_cast<const char*>(content.data()), content.size());
    if (record_.IsPending(entry) || record_.HoldsText(entry)) {
      if (record_.DiskBytes(entry) != now) record_.NoteOlderThanDisk(entry);
    } else if (EntryBytes(entry) != now) {
      entry.Data.assign(now);
      entry.PFileSize = static_cast<std::int32_t>(now.size());
      refreshed.push_back(&entry);
    }
  }
  return refreshed;
}

LineList Workspace::ArchivesChangedOnDisk() const {
  LineList changed;
  if (!OpenedArchives) return changed;
  for (const std::string& path : *OpenedArchives) {
    if (record_.ChangedOnDisk(path)) changed.push_back(path);
  }
  return changed;
}

LineList Workspace::ArchivesByRank() const {
  return OpenedArchives ? marrowick::ArchivesByRank(*OpenedArchives) : LineList();
}

void Workspace::RankCopies() {
  for (const ListingKind kind :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    MarkHiddenCopies(ListingOf(kind), kind);
  }
  computed_->Compute(Listings());
}

std::optional<int> Workspace::ComputedColumnOf(ListingKind kind, std::string_view name) {
  return computed_->ColumnOf(Listings(), kind, name);
}

archive::Status Workspace::SetFormulas(ListingKind kind, std::vector<Formula> formulas) {
  archive::Status set = computed_->SetFormulas(kind, std::move(formulas));
  if (set) computed_->FollowChanges(Listings());
  return set;
}

archive::Status Workspace::SetBuildPower(double power) {
  archive::Status set = computed_->SetBuildPower(power);
  if (set) computed_->FollowChanges(Listings());
  return set;
}

void Workspace::ColumnClick(Listing listing, const ReportColumn& column) {
  const std::uint16_t clicked = ColumnIndexOf(listing.View, column);
  SortListing(listing, clicked, DirectionAfterClick(listing.SortColumn, listing.Direction, clicked));
}

void Workspace::SortListing(Listing listing, std::uint16_t column, SortDirection direction) {
  listing.SortColumn = column;
  listing.Direction = numericSort_ ? direction : SortDirection::Ascending;
  listing.View.Sort();
}

void Workspace::SetNumericSort(bool on) {
  if (on == numericSort_) return;
  numericSort_ = on;
  for (Listing listing : Listings()) {
    if (!on) listing.Direction = SortDirection::Ascending;
    listing.View.Sort();
  }
}

int Workspace::CompareRows(ListingKind kind, const ReportRow& first, const ReportRow& second) {
  // Called for every comparison of a sort: the listing's sort column and direction are
  // picked directly rather than through a whole Listing.
  std::uint16_t column = UnitSortColumn;
  SortDirection direction = UnitSortDirection;
  switch (kind) {
    case ListingKind::Units: break;
    case ListingKind::Weapons: column = WeaponSortColumn, direction = WeaponSortDirection; break;
    case ListingKind::Download: column = DownloadSortColumn, direction = DownloadSortDirection; break;
    case ListingKind::Corpses: column = CorpseSortColumn, direction = CorpseSortDirection; break;
  }
  if (!numericSort_) return CompareItems(first, second, column);
  return CompareItemsByValue(first, second, column, direction);
}

}  // namespace marrowick
