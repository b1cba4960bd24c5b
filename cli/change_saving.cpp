#include "cli/change_saving.h"

#include <vector>

#include "catalogue/change_view.h"
#include "catalogue/pending_changes.h"
#include "cli/command_failure.h"
#include "cli/report_line.h"
#include "cli/standard_output.h"
#include "cli/write_turn.h"
#include "store/entry_save.h"

namespace marrowick::cli {

void WriteChangeTable(const ValueChangePreview& preview, TableFormat format) {
  ReportView view;
  FillChangeView(preview, view);
  WriteOut(FormatTable(view, format));
}

bool ReportLeftOut(const ValueChangePreview& preview) {
  bool any = false;
  for (const LeftOutValue& value : preview.LeftOut) {
    if (value.Kind == LeftOutKind::Unchanged) continue;
    const UnPacked& entry = *value.Definition.Entry;
    ReportLine(entry.ParentFile + ": " + entry.UnpackedFile + ": " + value.Definition.Name + ": " + value.Key + ": " +
               value.Reason + "; left as it is");
    any = true;
  }
  return any;
}

bool SaveChanges(const ValueChangePreview& preview, const std::string& command) {
  // The loaded files take their new bytes as the window's pending changes do, so that
  // each is saved against the hash of what was loaded.
  PendingChanges pending;
  if (!pending.Apply(StepOf(preview, command)).empty())
    throw CommandFailure("the files changed while their changes were made");
  bool saved = true;
  for (const PendingArchive& archive : pending.ByArchive()) {
    std::vector<EntryToSave> entries;
    entries.reserve(archive.Entries.size());
    for (const PendingEntry& entry : archive.Entries) entries.push_back({entry.Entry, entry.Expected});
    const EntriesSaveResult result = SaveEntries(archive.Archive, entries, WriteTurn(command, archive.Archive));
    if (!result.hardLinkWarning.empty()) ReportLine(result.hardLinkWarning);
    // Written with a message: files that cannot be read were kept as they were.
    if (!result.message.empty()) {
      ReportLine(result.message);
      saved = false;
    }
  }
  return saved;
}

}  // namespace marrowick::cli
