// The status panel that names the current unit (its UnitName), and forgets it once no
// row of its archive names that unit any more (the archive closed, or reloaded without
// it), so that the panel never names a unit that the tables no longer hold.
#pragma once

#include <string>

class QLabel;

namespace marrowick {

class ReportView;
struct ReportRow;

class UnitStatus {
 public:
  explicit UnitStatus(QLabel& panel) : panel_(panel) {}

  // Shows row's UnitName (its second column), and remembers which archive it came from.
  void Show(const ReportRow& row);
  // The units' rows were built anew: empties the panel when none of them is the unit shown.
  void RowsChanged(const ReportView& units);

 private:
  QLabel& panel_;
  std::string name_;
  std::string archive_;
  bool shown_ = false;
};

}  // namespace marrowick
