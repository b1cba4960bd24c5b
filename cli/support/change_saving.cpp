/*
 * Carries value changes from preview to disk and tells on standard error what did not get there.
 * WriteChangeTable and ReportLeftOut only read the preview, while SaveChanges takes it over, so a
 * caller that moves it in prints it first. SaveChanges gathers its two flags over all archives,
 * and ChangeExitStatus turns such a pair into the exit status.
 */
#include "cli/support/change_saving.h"

#include <utility>
#include <vector>

#include "catalogue/changes/change_view.h"
#include "cli/command_failure.h"
#include "cli/report_line.h"
#include "cli/standard_output.h"
#include "cli/support/write_turn.h"

namespace marrowick::cli {

void WriteChangeTable(const ValueChangePreview& preview, TableFormat format) {
  ReportView view;
  FillChangeView(preview, view);
  WriteOut(FormatTable(view, format));
}

// Unchanged values are skipped before the flag is set, so a preview whose left-out values are all
// Unchanged returns false.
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

// One step covers the whole preview, then each pending archive is saved on its own. A failed save
// clears AllWritten and the loop goes on, so archives written earlier stay written.
ChangesSaved SaveChanges(DiskRecord& record, ValueChangePreview preview, const std::string& command) {
  if (!record.Apply(StepOf(std::move(preview), command)).empty())
    throw CommandFailure("the files changed while their changes were made");
  ChangesSaved saved;
  for (const std::string& archive : record.PendingArchives()) {
    ArchiveSaveRequest request;
    request.Archive = archive;
    // Nobody is asked: what another program changed too stays as it wrote it.
    request.Answers = [](const ValueConflict&) { return std::optional<Side>(Side::Theirs); };
    request.Lock = WriteTurn(command, archive);
    const ArchiveSaveResult result = record.Save(request);
    if (!result.HardLinkWarning.empty()) ReportLine(result.HardLinkWarning);
    if (!result.written()) {
      ReportLine(result.outcome.sentence);
      saved.AllWritten = false;
      continue;
    }
    // Once true the flag stays true; a save that succeeded with an empty Written list does not set
    // it.
    saved.AnyWritten = saved.AnyWritten || !result.Written.empty();
    for (const ValueConflict& conflict : result.KeptTheirs) {
      const std::string name = conflict.Definition.empty() ? "" : conflict.Definition + ": ";
      const std::string key = conflict.Key.empty() ? "" : conflict.Key + ": ";
      ReportLine(archive + ": " + conflict.Entry->UnpackedFile + ": " + name + key + ConflictPhrase(conflict) +
                 "; left as it is");
      saved.AllWritten = false;
    }
    for (const UnPacked* entry : result.NotWritten) {
      ReportLine(archive + ": " + entry->UnpackedFile + ": the archive holds no such file any more; not changed");
      saved.AllWritten = false;
    }
    // Written with a message: files that cannot be read were kept as they were.
    if (!result.outcome.sentence.empty()) {
      ReportLine(result.outcome.sentence);
      saved.AllWritten = false;
    }
  }
  return saved;
}

// One archive written and another failed gives true and false, so 3. When allDone is true the
// status is 0 even if nothing was written.
int ChangeExitStatus(bool anyWritten, bool allDone) {
  if (allDone) return 0;
  return anyWritten ? 3 : 1;
}

}  // namespace marrowick::cli
