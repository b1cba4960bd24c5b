// Our value changes made again on a text that another program changed since it was
// read: where it changed other values both are kept, byte for byte, and only where it
// changed the same value is there a conflict, which its answer settles.
#include "catalogue/changes/value_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marrowick {
namespace {

// A weapons file as mods write them: a comment after a header, blanks after a ";",
// two statements on a line, a comment after a value, blanks around another.
const std::string Beams =
    "// Veldrane beams, pass 2\r\n"
    "[VEL_PULSE] // light\r\n"
    "{\r\n"
    "\tID=41;\r\n"
    "\tname=Pulse Emitter;\t\r\n"
    "\trange=400; // was 380\r\n"
    "\treloadtime=1.2; burst=3;\r\n"
    "}\r\n"
    "[VEL_LANCE]\r\n"
    "{\r\n"
    "\tID=42;\r\n"
    "\trange = 1150 ;\r\n"
    "}\r\n";

// A unit file with LF line ends and a key in other letter case.
const std::string Scout = "[UNITINFO]\n{\n\tUnitName=VELSCOUT;\n\tbuildcostmetal=44; // cheap\n\tMaxDamage=310;\n}\n";

// Applies the replacements in the order given, each to the text the ones before it left and each
// to the first match only. A case that must reach a later match has to give more context: with
// [VEL_SPARK] put in before [VEL_PULSE], "range=400;" would hit the new definition, so that case
// looks for "range=400; //", which only the line with the comment holds.
std::string With(std::string text, const std::vector<std::pair<std::string, std::string>>& replacements) {
  for (const auto& [from, to] : replacements) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
      // A non-fatal failure, as the fatal kind can only be used in a function that returns void.
      // It keeps a case from passing with a replacement that never took place.
      ADD_FAILURE() << "no " << from << " in the fixture";
    } else {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

// How the test answers a conflict it is asked about. None gives no side, so the conflict must come
// back in the result's Open list; in a case that expects no conflict, None also shows that the
// merge needed no answer.
enum class Answer { None, Ours, Theirs };

// One merge: the text as read, our values, the text the other program left, and the outcome. The
// flags at the end default to false, so only the cases that end without merged bytes spell them
// out.
struct MergeCase {
  std::string name;
  // Chooses the path the entry gets, a weapons file or a unit file. The values must agree with it:
  // they count sections from 0 in the weapons file and give -1 in the unit file.
  bool sectioned;
  std::string read;
  std::vector<PendingValue> values;
  std::optional<std::string> theirs;  // nothing: the file is gone
  std::string damaged;                // why their file cannot be read
  Answer answer;
  // What comes of it: the conflicts left open (their kinds), or the bytes.
  std::vector<ConflictKind> open;
  // Compared only when no conflict stays open and none of the flags below is set; the other cases
  // leave it empty.
  std::string bytes;
  // The result must be our whole text instead of a merge, as when their file is unreadable and the
  // answer is ours. The test then compares with the text it built itself.
  bool wholeText = false;
  // Their file is gone and the answer is theirs, so our change is dropped and there are no bytes
  // to compare.
  bool givenUp = false;
  // Their file is gone and the answer is ours, so there is nothing left to put our value into.
  bool cannotWrite = false;
};

// GoogleTest finds this through argument-dependent lookup and prints the case by name; without it
// a failure would dump the raw bytes of the object.
void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }

class ValueMerge : public ::testing::TestWithParam<MergeCase> {};

// Checks in stages: the kinds of the open conflicts first, then the flags, then the bytes, because
// each stage decides whether the next has anything to compare.
TEST_P(ValueMerge, KeepsBothWhereTheyDoNotMeet) {
  const MergeCase& c = GetParam();
  UnPacked entry;
  entry.UnpackedFile = c.sectioned ? "weapons\\VELBEAMS.TDF" : "units\\VELSCOUT.FBI";
  entry.ParentFile = "mod.ufo";
  // Our text: the read one with our values, as the tables changed it.
  std::string ours = c.read;
  for (const PendingValue& value : c.values) {
    // Only a change of the first section's range is carried into our text, which is enough because
    // the text is compared only in the wholeText cases, and those change just that value. The
    // dereference needs a value in Ours, so a case that takes range out cannot go through here.
    if (value.Section == 0 && value.Key == "range") ours = With(ours, {{"range=400;", "range=" + *value.Ours + ";"}});
  }
  MergeInput input;
  input.Entry = &entry;
  input.Sectioned = c.sectioned;
  input.Read = c.read;
  input.Ours = ours;
  // Left unset when the file is gone, which is a different input from the empty string that the
  // cases with a damaged file pass.
  if (c.theirs) input.Theirs = *c.theirs;
  input.TheirsDamaged = c.damaged;
  input.Values = c.values;
  std::vector<ValueConflict> asked;
  const MergeResult result = MergeValues(input, [&](const ValueConflict& conflict) -> std::optional<Side> {
    asked.push_back(conflict);
    // No side given: the merge must leave this conflict open and not pick one itself.
    if (c.answer == Answer::None) return std::nullopt;
    return c.answer == Answer::Ours ? Side::Ours : Side::Theirs;
  });

  std::vector<ConflictKind> open;
  for (const ValueConflict& conflict : result.Open) open.push_back(conflict.Kind);
  EXPECT_EQ(open, c.open);
  // With a conflict open there is no finished result, so the flags and bytes are not looked at.
  if (!c.open.empty()) return;
  EXPECT_EQ(result.WholeText, c.wholeText);
  EXPECT_EQ(result.GivenUp, c.givenUp);
  EXPECT_EQ(result.CannotWrite, c.cannotWrite);
  if (c.wholeText) {
    EXPECT_EQ(result.Bytes, ours);
  } else if (!c.givenUp && !c.cannotWrite) {
    EXPECT_EQ(result.Bytes, c.bytes);
  }
}

// The change most cases make: range in section 0, which is [VEL_PULSE] in Beams, from 400 as read
// to 440. The range of [VEL_LANCE] must never move because of it.
const PendingValue PulseRange{0, "range", "400", "440"};

// Beyond the plain merges, the expected bytes fix where a value lands. With range deleted by them
// and the answer ours, "\trange=440;" comes back as the last line of its definition, with the
// file's tab and CR LF but without the old comment. In the unit file BuildCostMetal finds
// buildcostmetal and keeps that spelling, MaxDamage goes with its whole line, and MaxVelocity is
// added before the closing brace with a bare LF. Both sides writing 440 is no conflict, and a line
// of over 70000 characters makes their file unreadable.
INSTANTIATE_TEST_SUITE_P(
    Merge, ValueMerge,
    ::testing::Values(
        MergeCase{"TheirChangeToAnotherKey",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"reloadtime=1.2;", "reloadtime=1.5;"}}),
                  "",
                  Answer::None,
                  {},
                  With(Beams, {{"reloadtime=1.2;", "reloadtime=1.5;"}, {"range=400;", "range=440;"}})},
        MergeCase{"TheirChangeToAnotherDefinitionOfTheFile",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"range = 1150 ;", "range = 1200 ;"}}),
                  "",
                  Answer::None,
                  {},
                  With(Beams, {{"range = 1150 ;", "range = 1200 ;"}, {"range=400;", "range=440;"}})},
        MergeCase{"TheyAddedADefinitionBeforeOurs",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"[VEL_PULSE]", "[VEL_SPARK]\r\n{\r\n\tID=43;\r\n\trange=400;\r\n}\r\n[VEL_PULSE]"}}),
                  "",
                  Answer::None,
                  {},
                  With(Beams, {{"[VEL_PULSE]", "[VEL_SPARK]\r\n{\r\n\tID=43;\r\n\trange=400;\r\n}\r\n[VEL_PULSE]"},
                               {"range=400; //", "range=440; //"}})},
        MergeCase{"TheSameValueIsAConflict",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"range=400;", "range=500;"}}),
                  "",
                  Answer::None,
                  {ConflictKind::SameValue},
                  ""},
        MergeCase{"TheSameValueAnsweredOurs",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"range=400;", "range=500;"}, {"ID=42;", "ID=52;"}}),
                  "",
                  Answer::Ours,
                  {},
                  With(Beams, {{"range=400;", "range=440;"}, {"ID=42;", "ID=52;"}})},
        MergeCase{"TheSameValueAnsweredTheirs",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"range=400;", "range=500;"}}),
                  "",
                  Answer::Theirs,
                  {},
                  With(Beams, {{"range=400;", "range=500;"}})},
        MergeCase{"TheSameChangeOnBothSides",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"range=400;", "range=440;"}}),
                  "",
                  Answer::None,
                  {},
                  With(Beams, {{"range=400;", "range=440;"}})},
        MergeCase{"TheyDeletedTheKey",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"\trange=400; // was 380\r\n", ""}}),
                  "",
                  Answer::None,
                  {ConflictKind::SameValue},
                  ""},
        MergeCase{"TheyDeletedTheKeyAnsweredOurs",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"\trange=400; // was 380\r\n", ""}}),
                  "",
                  Answer::Ours,
                  {},
                  With(Beams,
                       {{"\trange=400; // was 380\r\n", ""}, {"burst=3;\r\n}", "burst=3;\r\n\trange=440;\r\n}"}})},
        MergeCase{"TheyRemovedTheDefinition",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"[VEL_PULSE] // light\r\n{\r\n\tID=41;\r\n\tname=Pulse Emitter;\t\r\n\trange=400; // "
                                "was 380\r\n\treloadtime=1.2; burst=3;\r\n}\r\n",
                                ""}}),
                  "",
                  Answer::None,
                  {ConflictKind::DefinitionGone},
                  ""},
        MergeCase{"TheyRemovedTheDefinitionAnsweredOurs",
                  true,
                  Beams,
                  {PulseRange},
                  With(Beams, {{"[VEL_PULSE] // light\r\n", "[VEL_BOLT]\r\n"}}),
                  "",
                  Answer::Ours,
                  {},
                  "",
                  true},
        MergeCase{"TheyRemovedTheFile",
                  true,
                  Beams,
                  {PulseRange},
                  std::nullopt,
                  "",
                  Answer::None,
                  {ConflictKind::FileGone},
                  ""},
        MergeCase{"TheyRemovedTheFileAnsweredTheirs",
                  true,
                  Beams,
                  {PulseRange},
                  std::nullopt,
                  "",
                  Answer::Theirs,
                  {},
                  "",
                  false,
                  true},
        MergeCase{"TheyRemovedTheFileAnsweredOurs",
                  true,
                  Beams,
                  {PulseRange},
                  std::nullopt,
                  "",
                  Answer::Ours,
                  {},
                  "",
                  false,
                  false,
                  true},
        MergeCase{"TheirFileCannotBeRead",
                  true,
                  Beams,
                  {PulseRange},
                  std::string(),
                  "chunk 0 is damaged",
                  Answer::None,
                  {ConflictKind::Unreadable},
                  ""},
        MergeCase{"TheirFileCannotBeReadAnsweredOurs",
                  true,
                  Beams,
                  {PulseRange},
                  std::string(),
                  "chunk 0 is damaged",
                  Answer::Ours,
                  {},
                  "",
                  true},
        MergeCase{"TheirLineIsTooLongToRead",
                  true,
                  Beams,
                  {PulseRange},
                  Beams + "// " + std::string(70000, 'x') + "\r\n",
                  "",
                  Answer::None,
                  {ConflictKind::Unreadable},
                  ""},
        // A unit file with LF line ends: ours added a key, changed one spelled in
        // other letter case and took one out; theirs changed another.
        MergeCase{"AUnitFileWithLfLineEnds",
                  false,
                  Scout,
                  {{-1, "BuildCostMetal", "44", "48"},
                   {-1, "MaxVelocity", std::nullopt, "2"},
                   {-1, "MaxDamage", "310", std::nullopt}},
                  With(Scout, {{"UnitName=VELSCOUT;", "UnitName=VELSCOUT; Side=VEL;"}}),
                  "",
                  Answer::None,
                  {},
                  With(Scout, {{"UnitName=VELSCOUT;", "UnitName=VELSCOUT; Side=VEL;"},
                               {"buildcostmetal=44;", "buildcostmetal=48;"},
                               {"\tMaxDamage=310;\n", "\tMaxVelocity=2;\n"}})}),
    [](const auto& test) { return test.param.name; });

// One conflict object is changed step by step, so each phrase depends on what the lines before it
// set. The first two rely on the Kind a new ValueConflict starts with.
TEST(ConflictPhrase, SaysWhatTheOtherProgramDid) {
  ValueConflict conflict;
  conflict.Theirs = "500";
  conflict.Ours = "440";
  EXPECT_EQ(ConflictPhrase(conflict), "another program changed it to 500 since it was read (440 here)");
  // No value on their side means the key was deleted, and the phrase then leaves out our value as
  // well.
  conflict.Theirs.reset();
  EXPECT_EQ(ConflictPhrase(conflict), "another program took the key out since it was read");
  // The kind now decides the wording, although Ours still holds 440.
  conflict.Kind = ConflictKind::FileGone;
  EXPECT_EQ(ConflictPhrase(conflict), "another program removed the file since it was read");
}

}  // namespace
}  // namespace marrowick
