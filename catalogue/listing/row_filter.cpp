/*
 * Turns a typed line into a RowFilter and runs it over the rows of a view. ParseFilter splits the
 * line into terms, noting which characters were quoted, and ReadTerm makes each term a plain word,
 * a test of a column or key, or an error; one error is enough for no filter to be built. The
 * constructor reads the values as numbers in advance, and Matches then tries the terms against a
 * row's cells. Column and key names are looked up while parsing, not again for each row.
 */
#include "catalogue/listing/row_filter.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "catalogue/listing/cell_value.h"

namespace marrowick {
namespace {

constexpr std::string_view OperatorCharacters = "=!<>~";

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One blank-separated term of a line, with its quotes taken out.
struct TypedTerm {
  std::string_view Typed;                // as it stands in the line, quotes included
  std::string Text;                      // without the quotes
  std::vector<bool> Quoted;              // for each character of Text: whether it was quoted
  std::vector<std::size_t> QuoteStarts;  // where in Text each quoted part begins
  bool Unclosed = false;
};

// Text and Quoted grow together, one flag per character, while QuoteStarts holds positions in
// Text: Name="Light Laser" gives the text Name=Light Laser and the start 5. Typed points into
// line, so the terms must not outlive it.
std::vector<TypedTerm> SplitTerms(std::string_view line) {
  std::vector<TypedTerm> terms;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && IsSeparator(line[at])) ++at;
    if (at == line.size()) return terms;
    TypedTerm term;
    const std::size_t start = at;
    bool inQuotes = false;
    for (; at < line.size() && (inQuotes || !IsSeparator(line[at])); ++at) {
      if (line[at] != '"') {
        term.Text += line[at];
        term.Quoted.push_back(inQuotes);
      } else if (inQuotes && at + 1 < line.size() && line[at + 1] == '"') {
        term.Text += '"';  // a doubled quote inside quotes
        term.Quoted.push_back(true);
        ++at;
      } else {
        // The start is noted even when nothing stands between the quotes. For Name="" it is the
        // only trace of them: Text is Name= and the start is 5, its length.
        if (!inQuotes) term.QuoteStarts.push_back(term.Text.size());
        inQuotes = !inQuotes;
      }
    }
    // Blanks do not end a term inside quotes, so an unclosed quote takes the rest of the line into
    // this one term.
    term.Unclosed = inQuotes;
    term.Typed = line.substr(start, at - start);
    terms.push_back(std::move(term));
  }
}

struct OperatorSpelling {
  std::string_view Text;
  FilterOperator Op;
};

// Two-character spellings first, so that "<=" is not read as "<".
constexpr std::array<OperatorSpelling, 7> Operators = {{
    {"!=", FilterOperator::NotEqual},
    {"<=", FilterOperator::LessOrEqual},
    {">=", FilterOperator::GreaterOrEqual},
    {"=", FilterOperator::Equal},
    {"<", FilterOperator::Less},
    {">", FilterOperator::Greater},
    {"~", FilterOperator::Contains},
}};

// The first operator of term outside quotes, and where it starts.
std::optional<std::pair<std::size_t, OperatorSpelling>> FindOperator(const TypedTerm& term) {
  const std::string_view text = term.Text;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (term.Quoted[at]) continue;
    for (const OperatorSpelling& spelling : Operators) {
      const std::size_t end = at + spelling.Text.size();
      // Each character of the spelling must be unquoted. In a<"="5 the quoted = rules out <=, so <
      // is found and the value becomes =5.
      if (end <= text.size() && text.substr(at, spelling.Text.size()) == spelling.Text &&
          std::none_of(term.Quoted.begin() + static_cast<std::ptrdiff_t>(at),
                       term.Quoted.begin() + static_cast<std::ptrdiff_t>(end), [](bool q) { return q; })) {
        return std::pair{at, spelling};
      }
    }
  }
  return std::nullopt;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The term read, or the message that says why it cannot be.
// A term that names a column the view lacks: the message and the name.
struct UnknownColumn {
  std::string Message;
  std::string Column;
};

std::variant<FilterTerm, std::string, UnknownColumn> ReadTerm(const TypedTerm& typed, const ReportView& view) {
  const std::string malformed = "malformed term " + Quoted(typed.Typed) + ": ";
  if (typed.Unclosed) return malformed + "no closing quote";

  const auto found = FindOperator(typed);
  // Without an operator outside quotes the term is a plain word, so "a<b" in quotes is searched
  // for as text.
  if (!found) return FilterTerm{std::nullopt, FilterOperator::Contains, typed.Text, std::nullopt};
  const auto [at, spelling] = *found;

  // An operator followed by more operator characters ("==", "=>", "<>") is a typo.
  std::size_t runEnd = at + spelling.Text.size();
  // A quoted character ends the run, so Name="=x" has the value =x, while Name==x is refused with
  // '=='.
  while (runEnd < typed.Text.size() && !typed.Quoted[runEnd] &&
         OperatorCharacters.find(typed.Text[runEnd]) != std::string_view::npos) {
    ++runEnd;
  }
  if (runEnd > at + spelling.Text.size()) {
    return malformed + "unknown operator " + Quoted(std::string_view(typed.Text).substr(at, runEnd - at));
  }

  const std::string column = typed.Text.substr(0, at);
  const std::size_t valueStart = at + spelling.Text.size();
  if (column.empty()) return malformed + "no column before " + Quoted(spelling.Text);
  // Quotes count only from the value on: for Name="" the start and valueStart are both 5 and the
  // empty value is accepted, while in "Name"= the quotes start at 0 and the value is missing.
  const bool valueQuoted = std::any_of(typed.QuoteStarts.begin(), typed.QuoteStarts.end(),
                                       [valueStart](std::size_t start) { return start >= valueStart; });
  if (valueStart == typed.Text.size() && !valueQuoted) {
    return malformed + "no value after " + Quoted(spelling.Text);
  }
  // Captions go before keys, so a name that is both tests the column's cell.
  const std::optional<int> index = ColumnCaptioned(view, column);
  if (index) return FilterTerm{index, spelling.Op, typed.Text.substr(valueStart), std::nullopt};
  const std::optional<KeyNumber> key = view.Keys().Find(column);
  if (!key) return UnknownColumn{"unknown column " + Quoted(column) + " in " + Quoted(typed.Typed), column};
  return FilterTerm{std::nullopt, spelling.Op, typed.Text.substr(valueStart), key};
}

}  // namespace

RowFilter::RowFilter(const std::vector<FilterTerm>& terms) {
  terms_.reserve(terms.size());
  for (const FilterTerm& term : terms) {
    CompiledTerm compiled;
    compiled.Term = term;
    // A value that is not a number leaves ValueIsNumber false, and CellMatches then compares it as
    // text with every cell.
    if (const std::optional<CellNumber> number = ReadNumber(term.Value)) {
      compiled.ValueIsNumber = true;
      compiled.ValueNegative = number->Negative;
      compiled.ValueWhole = number->Whole;
      compiled.ValueFraction = number->Fraction;
    }
    terms_.push_back(std::move(compiled));
  }
}

bool RowFilter::CellMatches(const CompiledTerm& compiled, std::string_view cell) {
  const FilterOperator op = compiled.Term.Op;
  const std::string_view text = TrimBlanks(cell);
  // Contains works on the characters even when both sides are numbers: ~10 matches 2100.
  if (op == FilterOperator::Contains) return ContainsIgnoringCase(text, compiled.Term.Value);
  const bool ordering = op != FilterOperator::Equal && op != FilterOperator::NotEqual;
  // Equality tests go on with an empty cell: ="" finds it, and !=5 matches it as well, since it
  // differs from 5.
  if (ordering && text.empty()) return false;

  int order = 0;
  const std::optional<CellNumber> number = compiled.ValueIsNumber ? ReadNumber(text) : std::nullopt;
  if (number) {
    const CellNumber value{compiled.ValueNegative, compiled.ValueWhole, compiled.ValueFraction};
    order = CompareNumbers(*number, value);
  } else {
    order = CompareFoldedText(text, compiled.Term.Value);
  }
  switch (op) {
    case FilterOperator::Equal: return order == 0;
    case FilterOperator::NotEqual: return order != 0;
    case FilterOperator::Less: return order < 0;
    case FilterOperator::LessOrEqual: return order <= 0;
    case FilterOperator::Greater: return order > 0;
    case FilterOperator::GreaterOrEqual: return order >= 0;
    case FilterOperator::Contains: break;
  }
  return false;
}

bool RowFilter::Matches(const ReportRow& row) const {
  return std::all_of(terms_.begin(), terms_.end(), [&row](const CompiledTerm& compiled) {
    if (compiled.Term.Column) return CellMatches(compiled, row.Text(*compiled.Term.Column));
    // A row without the key is tested as an empty cell, so !=5 matches it and <5 does not.
    if (compiled.Term.Key) return CellMatches(compiled, row.OtherKeys.Find(*compiled.Term.Key).value_or(""));
    // A plain word looks at the caption and the sub-items alone; text held only in OtherKeys is
    // not found.
    const std::string& word = compiled.Term.Value;
    return ContainsIgnoringCase(row.Caption, word) ||
           std::any_of(row.SubItems.begin(), row.SubItems.end(),
                       [&word](const std::string& cell) { return ContainsIgnoringCase(cell, word); });
  });
}

std::vector<int> RowFilter::MatchingRows(const ReportView& view) const {
  std::vector<int> rows;
  for (int row = 0; row < view.RowCount(); ++row) {
    if (Matches(view.Row(row))) rows.push_back(row);
  }
  return rows;
}

FilterParse ParseFilter(std::string_view expression, const ReportView& view) {
  FilterParse parse;
  std::vector<FilterTerm> terms;
  for (const TypedTerm& typed : SplitTerms(expression)) {
    auto term = ReadTerm(typed, view);
    if (auto* message = std::get_if<std::string>(&term)) {
      // The typed text is copied because it points into expression, which the errors may outlive.
      parse.Errors.push_back({std::string(typed.Typed), std::move(*message), {}});
    } else if (auto* unknown = std::get_if<UnknownColumn>(&term)) {
      parse.Errors.push_back({std::string(typed.Typed), std::move(unknown->Message), std::move(unknown->Column)});
    } else {
      terms.push_back(std::move(std::get<FilterTerm>(term)));
    }
  }
  // A blank line has neither terms nor errors, so it gets a filter without terms here.
  if (parse.Errors.empty()) parse.Filter.emplace(terms);
  return parse;
}

}  // namespace marrowick
