/*
 * Builds unit, weapon, build-menu and corpse texts from index arithmetic alone, so every run works
 * on the same input. The texts go two ways: GeneratedModFiles pairs them with paths for a whole
 * mod, while Generate puts the unit and weapon texts into tables in memory. TheGeneratedMod keeps
 * those tables for the whole run, and each BenchListing refers to one of them instead of copying
 * it. A listing has its columns once constructed but needs Fill before it has rows to sort or
 * print; FilledUnits does both steps once.
 */
#include "generated_mod.h"

#include <string>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/text_sort.h"
#include "catalogue/listing/value_sort.h"

namespace marrowick::bench {

namespace {

constexpr const char* Archive = "/mods/generated.ufo";

// Keys a unit file carries besides the listed ones.
constexpr const char* OtherUnitKeys[] = {
    "Acceleration", "BrakeRate", "TurnRate", "MaxVelocity", "MovementClass",
    "CanMove",      "CanPatrol", "CanGuard", "Upright",     "Objectname",
};

}  // namespace

std::string UnitText(int n) {
  std::string text = "[UNITINFO]\r\n{\r\n";
  int k = 0;
  for (std::string_view key : UnitFields) {
    // Every third key in lower case, as hand-written files often have it.
    std::string name(key);
    // The increment happens here, so the value formula below sees k one higher than this test did:
    // the first key is tested with 0 and computed with 1.
    if (k++ % 3 == 1) {
      name = archive::LowerCaseName(name);
    }
    std::string value;
    if (key == "UnitNumber") {
      // 7919 and 9000 share no factor, so the numbers stay distinct for the first 9,000 units yet
      // come out of order: units 0, 1 and 2 get 1000, 8919 and 7838.
      value = std::to_string(1000 + (n * 7919) % 9000);
    } else if (key == "Description") {
      value = "Generated unit " + std::to_string(n) + " for measuring the catalogue";
    } else {
      value = std::to_string((n * 31 + k * 17) % 5000);
    }
    text += "\t" + name + "=" + value + ";\r\n";
  }
  for (const char* key : OtherUnitKeys) text += "\t" + std::string(key) + "=" + std::to_string(n % 97) + ";\r\n";
  text += "}\r\n";
  return text;
}

std::string WeaponText(int file) {
  std::string text;
  for (int s = 0; s < SectionsPerWeaponFile; ++s) {
    // Numbers run on across files, so section names never repeat: file 2, section 3 is weapon 43.
    const int id = file * SectionsPerWeaponFile + s;
    const std::string n = std::to_string(id);
    text += "[VEL_WEAPON" + n + "]\r\n{\r\n";
    // The multiplier is odd, so IDs repeat only after 65,536 weapons.
    text += "\tID=" + std::to_string((id * 7919) % 65536) + ";\r\n";
    text += "\tname=Generated weapon " + n + ";\r\n";
    text += "\tmodel=wpn" + n + ";\r\n";
    text += "\trendertype=1;\r\n";
    text += "\tlineofsight=1;\r\n";
    text += "\trange=" + std::to_string(200 + id % 900) + ";\r\n";
    // Whole part and decimal cycle separately: weapon 13 gets 7.3.
    text += "\treloadtime=" + std::to_string(1 + id % 7) + "." + std::to_string(id % 10) + ";\r\n";
    text += "\tweaponvelocity=" + std::to_string(300 + id % 400) + ";\r\n";
    text += "\tareaofeffect=" + std::to_string(16 + id % 128) + ";\r\n";
    text += "\tenergypershot=" + std::to_string(id % 50) + ";\r\n";
    text += "\tmetalpershot=0;\r\n";
    text += "\tsoundstart=shot" + std::to_string(id % 12) + ";\r\n";
    text += "\t[DAMAGE]\r\n\t{\r\n";
    text += "\t\tdefault=" + std::to_string(10 + id % 990) + ";\r\n";
    text += "\t}\r\n}\r\n";
  }
  return text;
}

std::string DownloadText(int file) {
  std::string text;
  for (int m = 0; m < MenusPerDownloadFile; ++m) {
    // Entry numbers also name the units offered, up to VELU799 with 100 files of 8; a mod of fewer
    // than 800 units therefore has entries naming units it does not contain.
    const std::string n = std::to_string(file * MenusPerDownloadFile + m);
    text += "[MENUENTRY" + n + "]\r\n{\r\n\tUNITMENU=VELU" + std::to_string(file) +
            ";\r\n\tMENU=" + std::to_string(m % 4 + 1) + ";\r\n\tBUTTON=" + std::to_string(m % 6) +
            ";\r\n\tUNITNAME=VELU" + n + ";\r\n}\r\n";
  }
  return text;
}

std::string CorpseText(int file) {
  std::string text;
  for (const char* kind : {"dead", "heap"}) {
    const std::string n = std::to_string(file);
    text += "[velu" + n + "_" + kind + "]\r\n{\r\n\tworld=allworlds;\r\n\tdescription=Wreck of unit " + n +
            ";\r\n\tcategory=corpses;\r\n\tobject=velu" + n + "_" + kind +
            ";\r\n\tfootprintx=2;\r\n"
            "\tfootprintz=2;\r\n\theight=20;\r\n\tblocking=1;\r\n\thitdensity=100;\r\n\tmetal=" +
            std::to_string(file % 300) + ";\r\n\tdamage=" + std::to_string(500 + file) +
            ";\r\n\treclaimable=1;\r\n}\r\n";
  }
  return text;
}

std::vector<ModFile> GeneratedModFiles(int unitCount) {
  std::vector<ModFile> files;
  files.reserve(static_cast<std::size_t>(unitCount + WeaponFileCount + DownloadFileCount + CorpseFileCount));
  for (int n = 0; n < unitCount; ++n) files.push_back({"units\\VELU" + std::to_string(n) + ".FBI", UnitText(n)});
  for (int n = 0; n < WeaponFileCount; ++n)
    files.push_back({"weapons\\VELW" + std::to_string(n) + ".TDF", WeaponText(n)});
  for (int n = 0; n < DownloadFileCount; ++n)
    files.push_back({"download\\VELMENU" + std::to_string(n) + ".TDF", DownloadText(n)});
  for (int n = 0; n < CorpseFileCount; ++n)
    files.push_back({"features\\corpses\\VELDEAD" + std::to_string(n) + ".TDF", CorpseText(n)});
  return files;
}

namespace {

// text with each CR LF turned into LF.
std::string WithLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Only a CR directly before an LF is dropped; a lone CR, even as the last character, is kept.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    out += text[at];
  }
  return out;
}

void Add(AllUnpacked& table, const std::string& path, std::string text) {
  UnPacked& slot = SlotAt(table, table.Count);
  slot.UnpackedFile = path;
  slot.ParentFile = Archive;
  // The size has to be read before the text is moved into the slot on the next line. It counts the
  // bytes after any line-end conversion.
  slot.PFileSize = static_cast<std::int32_t>(text.size());
  slot.Data = std::move(text);
  IncrementCounter(table.Count);
}

GeneratedMod Generate(LineEnds lineEnds) {
  const auto ended = [lineEnds](std::string text) { return lineEnds == LineEnds::Lf ? WithLf(text) : text; };
  GeneratedMod mod;
  for (int n = 0; n < UnitFileCount; ++n) {
    Add(*mod.Units, "units\\VELU" + std::to_string(n) + ".FBI", ended(UnitText(n)));
  }
  for (int n = 0; n < WeaponFileCount; ++n) {
    Add(*mod.Weapons, "weapons\\VELW" + std::to_string(n) + ".TDF", ended(WeaponText(n)));
  }
  return mod;
}

}  // namespace

GeneratedMod& TheGeneratedMod(LineEnds lineEnds) {
  static GeneratedMod withCrLf = Generate(LineEnds::CrLf);
  if (lineEnds == LineEnds::CrLf) return withCrLf;
  // Built on the first request for LF, so a run that uses only CR LF never pays for the second
  // mod.
  static GeneratedMod withLf = Generate(LineEnds::Lf);
  return withLf;
}

BenchListing::BenchListing(AllUnpacked& listed, std::span<const std::string_view> ownKeys, bool isSectioned)
    : table(listed), sectioned(isSectioned) {
  table.Fields.clear();
  table.Listed = 0;
  // The handler captures this and reads byValue and sortColumn at each comparison, so changing
  // either affects the next sort. The listing must stay at its address, which is why the factories
  // below return it through a unique_ptr.
  view.SetCompareHandler([this](const ReportRow& first, const ReportRow& second) {
    return byValue ? CompareItemsByValue(first, second, sortColumn, SortDirection::Ascending)
                   : CompareItems(first, second, sortColumn);
  });
  for (std::string_view key : ownKeys) AddKeyColumn(view, table, key);
  view.FitColumn(0);
  for (std::string_view key : ExtraFields) AddKeyColumn(view, table, key);
}

void BenchListing::Fill() { FillView(view, table, sectioned, NewEntriesPass, nullptr); }

std::unique_ptr<BenchListing> Units(LineEnds lineEnds) {
  return std::make_unique<BenchListing>(*TheGeneratedMod(lineEnds).Units, UnitFields, false);
}

// Sectioned, so each weapon section gets its own row: 300 files give 6,000 rows.
std::unique_ptr<BenchListing> Weapons(LineEnds lineEnds) {
  return std::make_unique<BenchListing>(*TheGeneratedMod(lineEnds).Weapons, WeaponFields, true);
}

// Callers share one view, so a sort order left by one is what the next one finds.
BenchListing& FilledUnits() {
  static std::unique_ptr<BenchListing> units = [] {
    auto listing = Units();
    listing->Fill();
    return listing;
  }();
  return *units;
}

}  // namespace marrowick::bench
