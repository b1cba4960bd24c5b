// The units' build pictures (unitpics\NAME.PCX, the copy the game uses) where the
// window shows them: above each unit's column of the compare, and in the tooltip of a
// unit's name in the units table. Reading one opens every archive (ReadUnitPicture), so
// each picture is decoded once and kept while the opened archives stay as they are:
// another set of archives, or one changed on disk (a save, a reload), empties the cache.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QImage>
#include <QString>

#include "catalogue/listing/workspace.h"

namespace marrowick {

class ComparePanel;
class ReportTableModel;

class UnitPictures {
 public:
  // Gives compare its pictures and units (the units table's model) its tooltips.
  // Everything given must outlive this.
  UnitPictures(const Workspace& workspace, ComparePanel& compare, ReportTableModel& units);
  ~UnitPictures();

  // The picture of the unit named name; a null image when no archive holds one or it
  // cannot be read.
  const QImage& Picture(std::string_view name);
  // The tooltip of a unit's name: the name over its picture; empty without a picture.
  QString NameToolTip(const std::string& name);

 private:
  // What the cache's pictures were read from: each opened archive's path, time of its
  // last change and size.
  using Fingerprint = std::vector<std::pair<std::string, std::pair<std::filesystem::file_time_type, std::uintmax_t>>>;
  Fingerprint ArchivesNow() const;

  const Workspace& workspace_;
  ComparePanel& compare_;
  ReportTableModel& units_;
  Fingerprint readFrom_;
  std::unordered_map<std::string, QImage> pictures_;  // by the name in upper case
};

}  // namespace marrowick
