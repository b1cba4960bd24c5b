/*
 * Checks what CheckMod reports on a mod: references to names that nothing defines, names, numbers
 * and paths given twice, and definitions that a table does not list. The first tests write two
 * archives to a temporary folder and open them, then follow the problems through their order,
 * their sentences, the lines they lead to and the view that shows them. The later ones place small
 * definitions straight into a workspace, one rule at a time. Both compare problems as single lines
 * of text, and both hold CountModProblems to the length of the list. Which copy of a repeated name
 * is reported follows from the rank of the archives, so the archive names are part of the test
 * data.
 */
#include "catalogue/check/mod_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/check/problem_view.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/text/lines.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/placed_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::WriteArchive;
using testing_support::CaseName;

// Lines joined with CR LF, as definition files are written.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF too, so a text made here always ends with a line end.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A problem without its entry, section and sentence, in one line for readable failures.
std::string Brief(const Problem& problem) {
  // An empty field still keeps its separators, so a unit without a name reads "Unknown weapon |  |
  // Weapon1 | X" in the expected lists. The value goes in untouched: a blank in front of it shows
  // up as a second space after the bar.
  return std::string(ProblemKindCaption(problem.Kind)) + " | " + problem.Definition + " | " + problem.Key + " | " +
         problem.Value + " | " + problem.File + " | " + problem.Archive;
}

// Keeps the order of the problems, so comparing the result also checks how CheckMod sorts them.
std::vector<std::string> Briefs(const std::vector<Problem>& problems) {
  std::vector<std::string> briefs;
  for (const Problem& problem : problems) briefs.push_back(Brief(problem));
  return briefs;
}

// The sentences are compared apart from the briefs, in the same order, so that a change of wording
// and a change of what is found fail separately.
std::vector<std::string> Sentences(const std::vector<Problem>& problems) {
  std::vector<std::string> sentences;
  for (const Problem& problem : problems) sentences.push_back(problem.Sentence);
  return sentences;
}

// ---------------------------------------------------------------------------------
// A small mod in two archives: VELCORE.ufo is clean on its own, VELWRECK.hpi, which it
// ranks above (.ufo over .hpi), holds one problem of each kind and a repeated name in
// each listing.

const std::string CoreScout = Text({
    "[UNITINFO]",
    "{",
    "\tUnitName=VELSCOUT;",
    "\tUnitNumber=101;",
    "\tCorpse=VELSCOUT_DEAD;",
    "\tWeapon1=vel_pulse;",
    "\tWeapon2=;",
    "\tWeapon3 = VEL_LANCE ;",
    "}",
});

// Unit number 103 is the one VELGHOST takes again in the other archive. The corpse is written in
// lower case, as its section is.
const std::string CoreForge = Text({
    "[UNITINFO]",
    "{",
    "\tUnitName=VELFORGE;",
    "\tUnitNumber=103;",
    "\tCorpse=velforge_dead;",
    "}",
});

// The nested [DAMAGE] block must not count as a weapon of its own. ID 41 comes again under the
// same name in the other archive and ID 42 under a different one, which lead to different
// problems.
const std::string CoreWeapons = Text({
    "[VEL_PULSE]",
    "\t{",
    "\tID=41;",
    "\t[DAMAGE]",
    "\t\t{",
    "\t\tdefault=42;",
    "\t\t}",
    "\t}",
    "[VEL_LANCE]",
    "\t{",
    "\tID=42;",
    "\t}",
});

// The references differ from the unit names in letter case (velscout, velforge), and the second
// entry has a blank UNITNAME, which names nothing. None of this may be reported.
const std::string CoreForgeMenu = Text({
    "[MENUENTRY1]",
    "\t{",
    "\tUNITMENU=VELFORGE;",
    "\tUNITNAME=velscout;",
    "\t}",
    "[MENUENTRY2]",
    "\t{",
    "\tUNITMENU=velforge;",
    "\tUNITNAME= ;",
    "\t}",
});

// Its section name is that of the other menu file: names of build menus are local to
// their file.
const std::string CoreSpireMenu = Text({
    "[MENUENTRY1]",
    "\t{",
    "\tUNITMENU=VELFORGE;",
    "\tUNITNAME=VELFORGE;",
    "\t}",
});

// Each kind of featuredead that is in order: one naming a section below it in other letter case,
// one empty, and one not given at all.
const std::string CoreCorpses = Text({
    "[velscout_dead]",
    "\t{",
    "\tfeaturedead=Velscout_Heap;",
    "\t}",
    "[velscout_heap]",
    "\t{",
    "\tfeaturedead=;",
    "\t}",
    "[velforge_dead]",
    "\t{",
    "\tworld=greenworld;",
    "\t}",
});

// Repeats both the name, in other letter case, and the number 101 of the core unit. Only the
// repeated name may be reported, since this is one unit given again and not two units that share a
// number.
const std::string WreckScout = Text({
    "[UNITINFO]",
    "{",
    "\tUnitName=VelScout;",
    "\tUnitNumber=101;",
    "}",
});

// Three problems in one unit: the number 103 of VELFORGE and a weapon that neither archive defines
// are reported on it, while its corpse does exist but leads on to one that does not.
const std::string WreckGhost = Text({
    "[UNITINFO]",
    "{",
    "\tUnitName=VELGHOST;",
    "\tUnitNumber=103;",
    "\tWeapon1=VEL_NOPE;",
    "\tCorpse=velghost_dead;",
    "}",
});

// VEL_SHARD takes ID 42 from VEL_LANCE, a clash between two names. The vel_pulse section has the
// ID of the core weapon it repeats, so it is reported for its name alone.
const std::string WreckWeapons = Text({
    "[VEL_SHARD]",
    "\t{",
    "\tID=42;",
    "\t}",
    "[vel_pulse]",
    "\t{",
    "\tID=41;",
    "\t}",
});

// This text goes into download\VELFORGE.TDF, the same path as the core menu, which is what makes
// its MENUENTRY1 a repeated name. MENUENTRY3 is a new name and is there for the unit that no
// archive defines.
const std::string WreckForgeMenu = Text({
    "[MENUENTRY1]",
    "\t{",
    "\tUNITMENU=VELFORGE;",
    "\tUNITNAME=VELGHOST;",
    "\t}",
    "[MENUENTRY3]",
    "\t{",
    "\tUNITMENU=VELFORGE;",
    "\tUNITNAME=VELWRAITH;",
    "\t}",
});

// The chain from velghost_dead ends at a corpse that is not defined anywhere, and the second
// section repeats velscout_heap in capitals.
const std::string WreckCorpses = Text({
    "[velghost_dead]",
    "\t{",
    "\tfeaturedead=velghost_heap;",
    "\t}",
    "[VELSCOUT_HEAP]",
    "\t{",
    "\tworld=greenworld;",
    "\t}",
});

// GoogleTest makes a new fixture object for each test, so each one gets its own workspace, folder
// and pair of archives, and no test sees what another opened.
class ModCheckTest : public testing::Test {
 protected:
  // Writes the archives but opens none, as the tests differ in which of them they open and in what
  // order.
  void SetUp() override {
    workspace_->SetUp();
    // The extensions carry the rank: with .ufo over .hpi the core copy is the one in use, although
    // VELWRECK comes later in name order. Other extensions here would change the expected archive
    // of the duplicates.
    core_ = (folder_ / "VELCORE.ufo").string();
    wreck_ = (folder_ / "VELWRECK.hpi").string();
    // Folders are listed before the files in them, and a nested folder after its parent.
    WriteArchive(core_,
                 {Directory("units"), File("units\\VELSCOUT.FBI", CoreScout), File("units\\VELFORGE.FBI", CoreForge),
                  Directory("weapons"), File("weapons\\VELBEAMS.TDF", CoreWeapons), Directory("download"),
                  File("download\\VELFORGE.TDF", CoreForgeMenu), File("download\\VELSPIRE.TDF", CoreSpireMenu),
                  Directory("features"), Directory("features\\corpses"),
                  File("features\\corpses\\VELDEAD.TDF", CoreCorpses)});
    // units\VELSCOUT.FBI and download\VELFORGE.TDF have the same paths as in the core archive. The
    // same path in two archives is a copy hiding another, so no "Duplicate path" is expected from
    // them.
    WriteArchive(wreck_,
                 {Directory("units"), File("units\\VELSCOUT.FBI", WreckScout), File("units\\VELGHOST.FBI", WreckGhost),
                  Directory("weapons"), File("weapons\\VELGHOST.TDF", WreckWeapons), Directory("download"),
                  File("download\\VELFORGE.TDF", WreckForgeMenu), Directory("features"), Directory("features\\corpses"),
                  File("features\\corpses\\VELGHOST.TDF", WreckCorpses)});
  }

  std::unique_ptr<Workspace> workspace_ = std::make_unique<Workspace>();
  fixtures::TempFolder folder_;
  std::string core_;
  std::string wreck_;
};

TEST_F(ModCheckTest, CleanModHasNoProblems) {
  workspace_->OpenArchives({core_});
  // The row counts come first because a workspace that had read nothing would also have no
  // problems. The three menus below are two sections of VELFORGE.TDF and one of VELSPIRE.TDF.
  ASSERT_EQ(workspace_->UnitView.RowCount(), 2);
  ASSERT_EQ(workspace_->DownloadView.RowCount(), 3);
  EXPECT_EQ(Briefs(CheckMod(*workspace_)), std::vector<std::string>{});
}

// Compares the same problems in three ways, as briefs, as sentences and as lines of their files.
// The three expected lists run in parallel, so a problem added to the fixtures needs an entry at
// the same place in each.
TEST_F(ModCheckTest, FindsEachProblemOnceOnTheDefinitionRankedLower) {
  workspace_->OpenArchives({core_, wreck_});
  const std::vector<Problem> problems = CheckMod(*workspace_);
  // The count comes from a call of its own, so it has to be held against the list.
  EXPECT_EQ(CountModProblems(*workspace_), problems.size());

  const std::string w = wreck_;
  const std::string c = core_;
  // The order is by listing (units, weapons, menus, corpses), and within a listing the unknown
  // references come before the repeated names, and those before repeated numbers. The definition
  // that is reported is the one in the .hpi archive in each clash, and the core archive appears
  // nowhere in the list.
  EXPECT_EQ(Briefs(problems),
            (std::vector<std::string>{
                "Unknown weapon | VELGHOST | Weapon1 | VEL_NOPE | units\\VELGHOST.FBI | " + w,
                "Duplicate name | VelScout | UnitName | VelScout | units\\VELSCOUT.FBI | " + w,
                "Duplicate unit number | VELGHOST | UnitNumber | 103 | units\\VELGHOST.FBI | " + w,
                "Duplicate name | vel_pulse | SName | vel_pulse | weapons\\VELGHOST.TDF | " + w,
                "Duplicate weapon ID | VEL_SHARD | ID | 42 | weapons\\VELGHOST.TDF | " + w,
                "Unknown unit | MENUENTRY3 | UnitName | VELWRAITH | download\\VELFORGE.TDF | " + w,
                "Duplicate name | MENUENTRY1 | SName | MENUENTRY1 | download\\VELFORGE.TDF | " + w,
                "Unknown corpse | velghost_dead | featuredead | velghost_heap | features\\corpses\\VELGHOST.TDF | " + w,
                "Duplicate name | VELSCOUT_HEAP | SName | VELSCOUT_HEAP | features\\corpses\\VELGHOST.TDF | " + w,
            }));
  // The two endings differ by what the clash means. A repeated name hides one copy, so the
  // sentence says whose copy the game uses; a shared number hides nothing by name, so the sentence
  // only says which archive ranks above the other.
  const std::string used = "; " + c + "'s copy is the one the game uses (a .ufo archive ranks above a .hpi archive).";
  const std::string above = "; " + c + " ranks above " + w + " (a .ufo archive ranks above a .hpi archive).";
  // Names appear as their own file spells them: the repeated unit is "VelScout", not the core's
  // VELSCOUT, and the repeated weapon is "vel_pulse".
  EXPECT_EQ(Sentences(problems),
            (std::vector<std::string>{
                "Unit \"VELGHOST\": Weapon1 names the weapon \"VEL_NOPE\", which no opened archive defines.",
                "Unit \"VelScout\" in units\\VELSCOUT.FBI of " + w +
                    " repeats the unit of that name in units\\VELSCOUT.FBI of " + c + used,
                "Unit \"VELGHOST\" in units\\VELGHOST.FBI of " + w +
                    " has the same unit number 103 as unit \"VELFORGE\" in units\\VELFORGE.FBI of " + c + above,
                "Weapon \"vel_pulse\" in weapons\\VELGHOST.TDF of " + w +
                    " repeats the weapon of that name in weapons\\VELBEAMS.TDF of " + c + used,
                "Weapon \"VEL_SHARD\" in weapons\\VELGHOST.TDF of " + w +
                    " has the same ID 42 as weapon \"VEL_LANCE\" in weapons\\VELBEAMS.TDF of " + c + above,
                "Build menu \"MENUENTRY3\": UnitName names the unit \"VELWRAITH\", which no opened archive defines.",
                "Build menu \"MENUENTRY1\" in download\\VELFORGE.TDF of " + w +
                    " repeats the build menu of that name in download\\VELFORGE.TDF of " + c + used,
                "Corpse \"velghost_dead\": featuredead names the corpse \"velghost_heap\", which no opened archive "
                "defines.",
                "Corpse \"VELSCOUT_HEAP\" in features\\corpses\\VELGHOST.TDF of " + w +
                    " repeats the corpse of that name in features\\corpses\\VELDEAD.TDF of " + c + used,
            }));

  // Each problem leads to the line that holds its key, or to the section's header.
  const std::vector<std::string> lines = {"\tWeapon1=VEL_NOPE;",
                                          "\tUnitName=VelScout;",
                                          "\tUnitNumber=103;",
                                          "[vel_pulse]",
                                          "\tID=42;",
                                          "\tUNITNAME=VELWRAITH;",
                                          "[MENUENTRY1]",
                                          "\tfeaturedead=velghost_heap;",
                                          "[VELSCOUT_HEAP]"};
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(problems.size(), lines.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    SCOPED_TRACE(Brief(problems[i]));
    // The entry is dereferenced below to split its text, so a problem without one has to end the
    // test here.
    ASSERT_NE(problems[i].Entry, nullptr);
    const int line = ProblemLine(problems[i]);
    // Checked before the cast: a negative line turned into std::size_t would become a huge index,
    // and at() would throw instead of giving a readable failure.
    ASSERT_GE(line, 0);
    // The whole line is compared, tab included. For a repeated section name there is no key to
    // point to, so the line expected is the header, as "[vel_pulse]"; a repeated unit name leads
    // to its UnitName line.
    EXPECT_EQ(SplitLines(*problems[i].Entry, false).at(static_cast<std::size_t>(line)), lines[i]);
  }
}

// The copy reported is the one the game does not use, whichever archive was opened
// first and whatever order the views show.
TEST_F(ModCheckTest, DuplicatesLandOnTheLowerRankedArchiveWhateverTheOrderOfOpening) {
  // Both orders must give the same answer, which shows that the rank comes from the archive names
  // and not from the order of opening.
  for (const bool coreFirst : {true, false}) {
    SCOPED_TRACE(coreFirst ? "core opened first" : "wreck opened first");
    // A new workspace for each order, as the fixture's own would still hold the archives of the
    // first pass.
    auto workspace = std::make_unique<Workspace>();
    workspace->SetUp();
    workspace->OpenArchives(coreFirst ? LineList{core_, wreck_} : LineList{wreck_, core_});
    // Sorting the views by another column changes their rows' order, not the rank.
    for (const Listing& listing : workspace->Listings()) {
      // Clicks the last column of each listing, which need not be the column a view starts sorted
      // by. If the check took the order of the rows for the rank, the duplicates would now land on
      // other copies.
      workspace->ColumnClick(listing, listing.View.Column(listing.View.ColumnCount() - 1));
    }
    std::vector<std::string> duplicates;
    for (const Problem& problem : CheckMod(*workspace)) {
      // Name and archive are enough here: the archive tells which of the two copies was reported.
      if (problem.Kind == ProblemKind::DuplicateName) duplicates.push_back(problem.Definition + " " + problem.Archive);
    }
    // The same list in both passes, with the lower ranked archive throughout and the listings in
    // their fixed order.
    EXPECT_EQ(duplicates, (std::vector<std::string>{"VelScout " + wreck_, "vel_pulse " + wreck_, "MENUENTRY1 " + wreck_,
                                                    "VELSCOUT_HEAP " + wreck_}));
  }
}

// Follows problems into the view and back out: filling sorts the rows by the compare handler, and
// PlaceOfProblemRow must then lead from a row, wherever it landed, to its file and line.
TEST_F(ModCheckTest, ProblemViewListsTheProblemsAndLeadsToTheirLines) {
  workspace_->OpenArchives({core_, wreck_});
  const std::vector<Problem> problems = CheckMod(*workspace_);
  EXPECT_EQ(CountModProblems(*workspace_), problems.size());
  ReportView view;
  int sortColumn = 3;  // by value
  // The handler captures the column by reference, so sortColumn has to outlive the uses of the
  // view. It compares as text, not as numbers.
  view.SetCompareHandler([&sortColumn](const ReportRow& first, const ReportRow& second) {
    return first.Text(sortColumn).compare(second.Text(sortColumn));
  });
  // Filled with a single problem first, so that rows left over from it would show in the row count
  // below.
  FillProblemView(view, {problems.front()});
  FillProblemView(view, problems);  // a second filling replaces the rows

  // The row's caption takes the first column and its six sub-items the rest, so Text(1) is the
  // definition, Text(3) the value and Text(4) the file.
  ASSERT_EQ(view.ColumnCount(), 7);
  for (int i = 0; i < view.ColumnCount(); ++i) EXPECT_EQ(view.Column(i).Caption, ProblemFields[i]);
  ASSERT_EQ(view.RowCount(), static_cast<int>(problems.size()));
  // As text "103" comes before "42", because '1' sorts before '4', and digits come before the
  // letters that start the other values.
  const ReportRow& first = view.Row(0);  // "103" sorts first
  EXPECT_EQ(first.Caption, "Duplicate unit number");
  // Index 2 is the place of the repeated unit number in CheckMod's own order, not in the sorted
  // view; the sentence is the last sub-item.
  EXPECT_EQ(first.SubItems,
            (LineList{"VELGHOST", "UnitNumber", "103", "units\\VELGHOST.FBI", wreck_, problems[2].Sentence}));

  // Runs over all rows and not just the first, since each kind of problem finds its line in its
  // own way.
  for (int i = 0; i < view.RowCount(); ++i) {
    const ReportRow& row = view.Row(i);
    SCOPED_TRACE(row.Caption + " " + row.Text(1));
    // The row alone is passed in, so the place has to be worked out from what the row holds and
    // from the workspace.
    const std::optional<ProblemPlace> place = PlaceOfProblemRow(*workspace_, row);
    ASSERT_TRUE(place.has_value());
    // Compares addresses: the place must refer to the very entry the row points to, not to an
    // equal copy or to the file of the same path in the other archive.
    EXPECT_EQ(&place->Entry, row.Data);
    // Cuts the file path after its last backslash, so features\corpses\VELGHOST.TDF gives
    // features\corpses\, and compares it with the directory of the listing that the place names.
    // This catches a row led to the wrong listing.
    EXPECT_EQ(place->Owner.Directory + std::string("\\"), row.Text(4).substr(0, row.Text(4).rfind('\\') + 1));
    const std::string line = SplitLines(place->Entry, false).at(static_cast<std::size_t>(place->Line));
    // Searching for the value covers both sorts of line, since a key's line holds it after the "="
    // and a section's header holds it in brackets.
    EXPECT_NE(line.find(row.Text(3)), std::string::npos) << line;
  }
  // A row made by default stands for no problem, and the answer is then an empty optional and not
  // a place to be dereferenced.
  EXPECT_FALSE(PlaceOfProblemRow(*workspace_, ReportRow{}).has_value());
}

// ---------------------------------------------------------------------------------
// The rules, one case each, on definitions put straight into the tables.

using SourceFile = testing_support::PlacedFile;

// Files for a workspace and the problems CheckMod must find in them. An empty list of problems is
// a full expectation too: the case then shows that something unusual but valid raises nothing.
struct CheckCase {
  const char* name;
  std::vector<SourceFile> files;            // in the order of opening
  std::vector<std::string> problems;        // as Brief gives them
  std::vector<std::string> sentences = {};  // compared when given
};

// Makes GoogleTest print the name of a case and not the bytes of its members.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckRulesTest : public testing::TestWithParam<CheckCase> {};

// Needs no archive on disk, as the files are placed with the archive names the case gives. Names
// like "A" and "B" have no extension, so the later name ranks higher: with VEL_A in both, the copy
// in A is reported, even where the copy in B has no ID and is not listed.
TEST_P(CheckRulesTest, ReportsWhatTheRuleFinds) {
  const CheckCase& c = GetParam();
  const std::unique_ptr<Workspace> workspace = testing_support::WorkspaceWith(c.files);
  const std::vector<Problem> problems = CheckMod(*workspace);
  // The value is shown as the file has it after the "=", so "ID = 214 ;" gives " 214" with its
  // blank in front. Numbers are still compared without blanks, and this one clashes with
  // "ID=214;".
  EXPECT_EQ(Briefs(problems), c.problems);
  // The count that the Problems tab's caption shows before the list is built.
  EXPECT_EQ(CountModProblems(*workspace), problems.size());
  // An empty list means that the case says nothing about the wording, not that no sentence is
  // expected.
  if (!c.sentences.empty()) {
    EXPECT_EQ(Sentences(problems), c.sentences);
  }
}

// Short names for the listings, to keep the cases below readable; build menus are the Download
// listing.
constexpr ListingKind Units = ListingKind::Units;
constexpr ListingKind Weapons = ListingKind::Weapons;
constexpr ListingKind Menus = ListingKind::Download;
constexpr ListingKind Corpses = ListingKind::Corpses;

// Two rules meet in several cases. A definition held back for want of a UnitNumber or ID still
// counts as defined, so a reference to it is no problem, while a section inside a block comment
// defines nothing. Menu names clash only between files of one path, letter case aside, so M1 in
// ONE.TDF and TWO.TDF is fine but M2 in two.tdf of B repeats the one of A. With GUN and LASER
// sharing ID 7 in A and GUN again in B, LASER is reported against B's GUN, and A's GUN only for
// its name.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckRulesTest,
    testing::Values(
        CheckCase{"UnitCorpseNamesNoCorpse",
                  {{Units, "A", "units\\U.FBI", "UnitName=VELU;\r\nUnitNumber=1;\r\nCorpse=velu_dead;"}},
                  {"Unknown corpse | VELU | Corpse | velu_dead | units\\U.FBI | A"},
                  {"Unit \"VELU\": Corpse names the corpse \"velu_dead\", which no opened archive defines."}},
        CheckCase{"EveryWeaponKeyIsAReference",
                  {{Units, "A", "units\\U.FBI", "UnitNumber=1;\r\nWeapon3=Z;\r\nWeapon2=Y;\r\nWeapon1=X;"}},
                  {"Unknown weapon |  | Weapon1 | X | units\\U.FBI | A",
                   "Unknown weapon |  | Weapon2 | Y | units\\U.FBI | A",
                   "Unknown weapon |  | Weapon3 | Z | units\\U.FBI | A"},
                  {"A unit without a name: Weapon1 names the weapon \"X\", which no opened archive defines.",
                   "A unit without a name: Weapon2 names the weapon \"Y\", which no opened archive defines.",
                   "A unit without a name: Weapon3 names the weapon \"Z\", which no opened archive defines."}},
        CheckCase{"BlankValuesReferToNothing",
                  {{Units, "A", "units\\U.FBI", "UnitNumber=1;\r\nWeapon1= ;\r\nWeapon2=\t;\r\nCorpse=;"},
                   {Menus, "A", "download\\M.TDF", "[M]\r\n{\r\nUNITMENU= ;\r\nUNITNAME=;\r\n}\r\n"},
                   {Corpses, "A", "features\\corpses\\C.TDF", "[c]\r\n{\r\nfeaturedead=  ;\r\n}\r\n"}},
                  // A blank is no value: the menu without a UnitMenu is not listed.
                  {"Not listed | M | UnitMenu |  | download\\M.TDF | A"}},
        // Files whose lines end in LF alone, in CR alone, or mix them hold every key
        // they hold with CR LF: no "has no UnitNumber", no broken reference.
        CheckCase{"EveryLineEndHoldsItsKeys",
                  {{Units, "A", "units\\U.FBI",
                    "[UNITINFO]\n{\n\tUnitName=VELU;\n\tUnitNumber=1;\n\tWeapon1=VEL_GUN;\n\tCorpse=velu_dead;\n}\n"},
                   {Units, "A", "units\\V.FBI", "[UNITINFO]\r{\r\tUnitName=VELV;\r\tUnitNumber=2; Builder=0;\r}\r"},
                   {Weapons, "A", "weapons\\W.TDF", "[VEL_GUN]\n{\r\n\tID=1;\t\n\t[DAMAGE]\r{ default=5; }\n}\n"},
                   {Menus, "A", "download\\M.TDF",
                    "[MENUENTRY1]\n{\n\tUNITMENU=VELU;\n\tMENU=2;\n\tBUTTON=0;\n\tUNITNAME=VELV;\n}\n"},
                   {Corpses, "A", "features\\corpses\\C.TDF", "[velu_dead]\r{\r\tworld=all;\r}\r"}},
                  {}},
        CheckCase{"ReferencesIgnoreCaseAndBlanks",
                  {{Units, "A", "units\\U.FBI",
                    "UnitName=Velu;\r\nUnitNumber=1;\r\n"
                    "Weapon1 =\tvel_gun ;\r\nCorpse=VELU_DEAD;"},
                   {Weapons, "B", "weapons\\W.TDF", "[VEL_GUN]\r\n{\r\nID=1;\r\n}\r\n"},
                   {Menus, "B", "download\\M.TDF", "[M]\r\n{\r\nUNITMENU=VELU;\r\nUNITNAME= vELu ;\r\n}\r\n"},
                   {Corpses, "A", "features\\corpses\\C.TDF",
                    "[velu_dead]\r\n{\r\nfeaturedead=Velu_Heap;\r\n}\r\n[velu_heap]\r\n{\r\n}\r\n"}},
                  {}},
        CheckCase{"UnitWithoutUnitNumberIsKnownButNotListed",
                  {{Units, "A", "units\\U.FBI", "UnitName=VELU;\r\nWeapon1=VEL_NONE;"},
                   {Menus, "A", "download\\M.TDF", "[M]\r\n{\r\nUNITMENU=VELU;\r\n}\r\n"}},
                  {"Unknown weapon | VELU | Weapon1 | VEL_NONE | units\\U.FBI | A",
                   "Not listed | VELU | UnitNumber |  | units\\U.FBI | A"},
                  {"Unit \"VELU\": Weapon1 names the weapon \"VEL_NONE\", which no opened archive defines.",
                   "Unit file units\\U.FBI has no UnitNumber, so the Units table does not list it."}},
        // What real mods write, which must raise no false alarm and hide no true one.
        CheckCase{"WeaponWithoutIdIsDefinedButNotListed",
                  {{Units, "A", "units\\U.FBI", "UnitName=VELU;\r\nUnitNumber=1;\r\nWeapon1=vel_needle;"},
                   {Weapons, "A", "weapons\\VEL_GUNS.TDF",
                    "[VEL_NEEDLE]\r\n{\r\nname=Needle;\r\n[DAMAGE]\r\n{\r\ndefault=9;\r\n}\r\n}\r\n"}},
                  {"Not listed | VEL_NEEDLE | ID |  | weapons\\VEL_GUNS.TDF | A"},
                  {"Weapon VEL_NEEDLE in weapons\\VEL_GUNS.TDF has no ID, so the Weapons table does not list it."}},
        CheckCase{
            "HeadersWithCommentsOrBracesDefine",
            {{Units, "A", "units\\U.FBI",
              "[UNITINFO] // the walker\r\n{\r\nUnitName=VELU; // VELU2 once\r\nUnitNumber=1;\r\n"
              "Weapon1=VEL_BOMB;//VEL_OLD_BOMB\r\nWeapon2=VEL_FLAK /* was VEL_AA */;\r\nCorpse=velu_dead;\r\n}\r\n"},
             {Weapons, "A", "weapons\\W.TDF",
              "[VEL_BOMB] // guided bomb\r\n{\r\nID=51;\r\n[DAMAGE]\r\n{\r\ndefault=9;\r\n}\r\n}\r\n"
              "[VEL_FLAK]{\r\nID=52;\r\n\t[DAMAGE] // the same block name again\r\n{\r\ndefault=3;\r\n}\r\n}\r\n"},
             {Corpses, "A", "features\\corpses\\C.TDF",
              "[VELU_DEAD]   /* standing */\r\n{\r\nfeaturedead=velu_heap;\r\n}\r\n[VELU_HEAP]{\r\n}\r\n"}},
            {}},
        CheckCase{"SectionInsideABlockCommentDefinesNothing",
                  {{Units, "A", "units\\U.FBI", "UnitNumber=1;\r\nWeapon1=VEL_OLD;"},
                   {Weapons, "A", "weapons\\W.TDF", "/*\r\n[VEL_OLD]\r\n{\r\nID=1;\r\n}\r\n*/\r\n"}},
                  {"Unknown weapon |  | Weapon1 | VEL_OLD | units\\U.FBI | A"}},
        CheckCase{"IdClashHiddenBehindAComment",
                  {{Weapons, "A", "weapons\\W.TDF",
                    "[VEL_A]\r\n{\r\nID=213;\r\n}\r\n[VEL_B]\r\n{\r\nID=214;//not the real one\r\n}\r\n"
                    "[VEL_C]\r\n{\r\nID = 214 ;\r\n}\r\n"}},
                  {"Duplicate weapon ID | VEL_C | ID |  214 | weapons\\W.TDF | A"}},
        CheckCase{"NameOfAnUnlistedDefinitionClashes",
                  {{Weapons, "A", "weapons\\W.TDF", "[VEL_A]\r\n{\r\nID=1;\r\n}\r\n"},
                   {Weapons, "B", "weapons\\X.TDF", "[VEL_A]\r\n{\r\nname=again;\r\n}\r\n"}},
                  {"Duplicate name | VEL_A | SName | VEL_A | weapons\\W.TDF | A",
                   "Not listed | VEL_A | ID |  | weapons\\X.TDF | B"}},
        CheckCase{"NamesRepeatedWithinOneArchive",
                  {{Units, "A", "units\\U1.FBI", "UnitName=VELU;\r\nUnitNumber=1;"},
                   {Units, "A", "units\\U2.FBI", "UnitName=velu;\r\nUnitNumber=2;"}},
                  {"Duplicate name | velu | UnitName | velu | units\\U2.FBI | A"},
                  {"Unit \"velu\" in units\\U2.FBI repeats the unit of that name in units\\U1.FBI, both of A; "
                   "units\\U2.FBI comes later in that archive."}},
        CheckCase{"NameRepeatedWithinOneFile",
                  {{Corpses, "A", "features\\corpses\\C.TDF",
                    "[c]\r\n{\r\n}\r\n[other]\r\n{\r\n}\r\n[C]\r\n{\r\n}\r\n"}},
                  {"Duplicate name | C | SName | C | features\\corpses\\C.TDF | A"},
                  {"Corpse \"C\" repeats the corpse of that name, both in features\\corpses\\C.TDF of A; this one "
                   "comes later in the file."}},
        CheckCase{
            "MenuNamesClashOnlyInFilesOfOnePath",
            {{Menus, "A", "download\\ONE.TDF", "[M1]\r\n{\r\nUNITMENU=X;\r\n}\r\n"},
             {Menus, "A", "download\\TWO.TDF", "[M1]\r\n{\r\nUNITMENU=X;\r\n}\r\n[M2]\r\n{\r\nUNITMENU=X;\r\n}\r\n"},
             {Menus, "B", "download\\two.tdf", "[m2]\r\n{\r\nUNITMENU=X;\r\n}\r\n[M3]\r\n{\r\nUNITMENU=X;\r\n}\r\n"},
             {Menus, "B", "download\\THREE.TDF", "[M4]\r\n{\r\nUNITMENU=X;\r\n}\r\n[M4]\r\n{\r\nUNITMENU=X;\r\n}\r\n"},
             {Units, "A", "units\\X.FBI", "UnitName=X;\r\nUnitNumber=1;"}},
            {"Duplicate name | M2 | SName | M2 | download\\TWO.TDF | A",
             "Duplicate name | M4 | SName | M4 | download\\THREE.TDF | B"}},
        CheckCase{"OneWeaponGivenAgainIsOneDuplicateName",
                  {{Weapons, "A", "weapons\\W.TDF", "[GUN]\r\n{\r\nID=7;\r\n}\r\n"},
                   {Weapons, "B", "weapons\\W.TDF", "[gun]\r\n{\r\nID=7;\r\n}\r\n"}},
                  {"Duplicate name | GUN | SName | GUN | weapons\\W.TDF | A"}},
        CheckCase{"ThirdHolderOfAnIdNamesTheOneOfAnotherName",
                  {{Weapons, "A", "weapons\\W.TDF", "[GUN]\r\n{\r\nID=7;\r\n}\r\n[LASER]\r\n{\r\nID= 7;\r\n}\r\n"},
                   {Weapons, "B", "weapons\\W.TDF", "[GUN]\r\n{\r\nID=7;\r\n}\r\n"}},
                  {"Duplicate name | GUN | SName | GUN | weapons\\W.TDF | A",
                   "Duplicate weapon ID | LASER | ID |  7 | weapons\\W.TDF | A"},
                  {"Weapon \"GUN\" in weapons\\W.TDF of A repeats the weapon of that name in weapons\\W.TDF of B; B's "
                   "copy is the one the game uses (B comes after A in name order).",
                   "Weapon \"LASER\" in weapons\\W.TDF of A has the same ID 7 as weapon \"GUN\" in weapons\\W.TDF of "
                   "B; B ranks above A (B comes after A in name order)."}},
        CheckCase{"UnitNumbersOfUnnamedUnitsClash",
                  {{Units, "A", "units\\U1.FBI", "UnitNumber=5;"}, {Units, "A", "units\\U2.FBI", "UnitNumber=5;"}},
                  {"Duplicate unit number |  | UnitNumber | 5 | units\\U2.FBI | A"},
                  {"A unit without a name in units\\U2.FBI has the same unit number 5 as a unit without a name in "
                   "units\\U1.FBI, both of A; units\\U2.FBI comes later in that archive."}},
        CheckCase{"SameArchiveOpenedTwice",
                  {{Corpses, "A", "features\\corpses\\C.TDF", "[c]\r\n{\r\n}\r\n"},
                   {Corpses, "A", "features\\corpses\\C.TDF", "[c]\r\n{\r\n}\r\n"}},
                  {"Duplicate name | c | SName | c | features\\corpses\\C.TDF | A"},
                  {"Corpse \"c\" in features\\corpses\\C.TDF repeats the corpse of that name in "
                   "features\\corpses\\C.TDF, both of A; features\\corpses\\C.TDF comes later in that archive."}},
        // Two files of one archive whose paths differ only in letter case (of two folders
        // "units" and "UNITS", or in one folder): the game reads one of them. The later
        // one is reported, on its first definition, or on none where it has none.
        CheckCase{"FilesOfOnePathInOtherLetterCase",
                  {{Units, "A", "units\\VELSCOUT.FBI", "UnitName=VELSCOUT;\r\nUnitNumber=1;"},
                   {Units, "A", "UNITS\\VELWARDN.FBI", "UnitName=VELWARDN;\r\nUnitNumber=2;"},
                   {Units, "A", "UNITS\\velscout.fbi", "UnitName=VELRAT;\nUnitNumber=3;"},
                   {Weapons, "A", "weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n{\r\n\tID=1;\r\n}\r\n"},
                   {Weapons, "A", "weapons\\velbeams.tdf", ""}},
                  {"Duplicate path | VELRAT | UnPackedFile | UNITS\\velscout.fbi | UNITS\\velscout.fbi | A",
                   "Duplicate path |  | UnPackedFile | weapons\\velbeams.tdf | weapons\\velbeams.tdf | A"},
                  {"File UNITS\\velscout.fbi has the path of units\\VELSCOUT.FBI in other letter case, both of A; the "
                   "game, which reads paths without regard to letter case, reads only one of them.",
                   "File weapons\\velbeams.tdf has the path of weapons\\VELBEAMS.TDF in other letter case, both of A; "
                   "the game, which reads paths without regard to letter case, reads only one of them."}},
        // In two archives, the same path is a copy that hides another: no clash.
        CheckCase{"OnePathInTwoArchives",
                  {{Units, "/mods/a.ufo", "units\\VELSCOUT.FBI", "UnitName=VELSCOUT;\r\nUnitNumber=1;"},
                   {Units, "/mods/b.hpi", "UNITS\\velscout.fbi", "UnitName=VELRAT;\r\nUnitNumber=3;"}},
                  {}},
        CheckCase{"CopyOfTheHigherKindIsTheOneUsedWhateverTheOrderOfOpening",
                  {{Weapons, "/mods/zz.ufo", "weapons\\C.TDF", "[VEL_PULSE]\r\n{\r\nID=1;\r\n}\r\n"},
                   {Weapons, "/mods/vel.CCX", "weapons\\B.TDF", "[vel_pulse]\r\n{\r\nID=1;\r\n}\r\n"},
                   {Weapons, "/mods/vel.gp3", "weapons\\A.TDF", "[Vel_Pulse]\r\n{\r\nID=1;\r\n}\r\n"}},
                  {"Duplicate name | VEL_PULSE | SName | VEL_PULSE | weapons\\C.TDF | /mods/zz.ufo",
                   "Duplicate name | vel_pulse | SName | vel_pulse | weapons\\B.TDF | /mods/vel.CCX"},
                  {"Weapon \"VEL_PULSE\" in weapons\\C.TDF of /mods/zz.ufo repeats the weapon of that name in "
                   "weapons\\A.TDF of /mods/vel.gp3; /mods/vel.gp3's copy is the one the game uses (a .gp3 archive "
                   "ranks above a .ufo archive).",
                   "Weapon \"vel_pulse\" in weapons\\B.TDF of /mods/vel.CCX repeats the weapon of that name in "
                   "weapons\\A.TDF of /mods/vel.gp3; /mods/vel.gp3's copy is the one the game uses (a .gp3 archive "
                   "ranks above a .ccx archive)."}},
        CheckCase{"OfTwoArchivesOfOneKindTheLaterNameLetterCaseAside",
                  {{Units, "/mods/b.UFO", "units\\S.FBI", "UnitName=VELSCOUT;\r\nUnitNumber=1;"},
                   {Units, "/mods/A.ufo", "units\\S.FBI", "UnitName=VELSCOUT;\r\nUnitNumber=1;"}},
                  {"Duplicate name | VELSCOUT | UnitName | VELSCOUT | units\\S.FBI | /mods/A.ufo"},
                  {"Unit \"VELSCOUT\" in units\\S.FBI of /mods/A.ufo repeats the unit of that name in units\\S.FBI "
                   "of /mods/b.UFO; /mods/b.UFO's copy is the one the game uses (b.UFO comes after A.ufo in name "
                   "order)."}},
        CheckCase{"ProblemsOrderedByListingKindAndName",
                  {{Corpses, "A", "features\\corpses\\C.TDF",
                    "[b]\r\n{\r\nfeaturedead=x;\r\n}\r\n[A]\r\n{\r\nfeaturedead=x;\r\n}\r\n"},
                   {Units, "A", "units\\U.FBI", "UnitNumber=1;\r\nCorpse=x;\r\nWeapon1=x;"}},
                  {"Unknown weapon |  | Weapon1 | x | units\\U.FBI | A",
                   "Unknown corpse |  | Corpse | x | units\\U.FBI | A",
                   "Unknown corpse | A | featuredead | x | features\\corpses\\C.TDF | A",
                   "Unknown corpse | b | featuredead | x | features\\corpses\\C.TDF | A"}}),
    CaseName());

}  // namespace
}  // namespace marrowick
