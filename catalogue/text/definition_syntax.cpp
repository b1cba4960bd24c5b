#include "catalogue/text/definition_syntax.h"

#include <array>
#include <cstring>

#include "catalogue/text/line_ends.h"

namespace marrowick {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBlankOrSemicolon(char c) { return c == ' ' || c == '\t' || c == ';'; }
bool IsBrace(char c) { return c == '{' || c == '}'; }

constexpr std::ptrdiff_t LongestLine = 65535;

// The code of a line: the bytes outside comments, back to back, and where each stands
// in the line.
struct Code {
  const char* bytes = nullptr;
  std::size_t size = 0;
  const std::uint32_t* places = nullptr;  // nullptr: the code is one stretch from base
  std::uint32_t base = 0;

  std::uint32_t Place(std::size_t k) const {
    return places != nullptr ? places[k] : base + static_cast<std::uint32_t>(k);
  }
  // The line's stretch from code byte first to code byte last - 1; empty at first's
  // place when last == first.
  LineSpan Stretch(std::size_t first, std::size_t last) const {
    if (last <= first) {
      const std::uint32_t at = first < size ? Place(first) : (size == 0 ? base : Place(size - 1) + 1);
      return {at, at};
    }
    return {Place(first), Place(last - 1) + 1};
  }
};

// Writes the bytes [first, last) of code, without blanks when dropBlanks (a key, a
// header's name); a view into the line when the code is one stretch and nothing is
// dropped.
std::string_view CodeText(const Code& code, std::size_t first, std::size_t last, bool dropBlanks, std::string_view line,
                          char*& textOut) {
  const char* const begin = code.bytes + first;
  const char* const end = code.bytes + last;
  const char* p = begin;
  if (dropBlanks) {
    while (p != end && !IsBlank(*p)) ++p;
  } else {
    p = end;
  }
  if (p == end && code.places == nullptr) return line.substr(code.Place(first), last - first);
  char* const start = textOut;
  for (p = begin; p != end; ++p) {
    if (dropBlanks && IsBlank(*p)) continue;
    *textOut++ = *p;
  }
  return {start, static_cast<std::size_t>(textOut - start)};
}

// Reads one statement of a line's code, the bytes [first, end) before the ";" that ends
// it (terminated) or before the code's end, and appends it to statements. Braces before
// it are statements of their own, and so is a header before a "{"; so are braces after
// it, but for braces inside a value that its ";" ends ("name=Shard{2};"). The blanks at
// its end belong to it no more than the ";" does.
void ReadPiece(const Code& code, std::size_t first, std::size_t end, bool terminated, std::int32_t lineNumber,
               std::string_view line, std::vector<Statement>& statements, char*& textOut) {
  const char* const c = code.bytes;
  const auto brace = [&](std::size_t k) {
    Statement& statement = statements.emplace_back();
    statement.Kind = c[k] == '{' ? StatementKind::Open : StatementKind::Close;
    statement.Key = c[k] == '{' ? std::string_view("{") : std::string_view("}");
    statement.Line = lineNumber;
    statement.Span = code.Stretch(k, k + 1);
  };

  // Braces before the statement, and a header that a "{" follows ("[VEL_X] { ID=4;").
  for (;;) {
    while (first < end && IsBlank(c[first])) ++first;
    if (first < end && IsBrace(c[first])) {
      brace(first++);
      continue;
    }
    if (first < end && c[first] == '[') {
      const void* const closeAt = std::memchr(c + first + 1, ']', end - first - 1);
      if (closeAt != nullptr) {
        const std::size_t close = static_cast<std::size_t>(static_cast<const char*>(closeAt) - c);
        std::size_t k = close + 1;
        while (k < end && IsBlank(c[k])) ++k;
        if (k < end && c[k] == '{') {
          Statement& statement = statements.emplace_back();
          statement.Kind = StatementKind::Header;
          statement.Key = CodeText(code, first + 1, close, true, line, textOut);
          statement.Line = lineNumber;
          statement.Span = code.Stretch(first, close + 1);
          first = k;
          continue;
        }
      }
    }
    break;
  }
  if (first == end) return;

  const void* const equalsAt = std::memchr(c + first, '=', end - first);
  const std::size_t equals =
      equalsAt != nullptr ? static_cast<std::size_t>(static_cast<const char*>(equalsAt) - c) : end;
  std::size_t last = end;
  std::size_t trailingBraces = end;  // where the braces after the statement begin
  if (equals == end || !terminated) {
    for (;;) {
      std::size_t j = last;
      while (j > first && IsBlank(c[j - 1])) --j;
      if (j > first && IsBrace(c[j - 1])) {
        last = trailingBraces = j - 1;
        continue;
      }
      break;
    }
  }
  while (last > first && IsBlank(c[last - 1])) --last;

  if (last > first) {
    Statement& statement = statements.emplace_back();
    statement.Line = lineNumber;
    if (last - first >= 2 && c[first] == '[' && c[last - 1] == ']') {
      statement.Kind = StatementKind::Header;
      statement.Key = CodeText(code, first + 1, last - 1, true, line, textOut);
      statement.Span = code.Stretch(first, last);
    } else if (equals < last) {
      statement.Kind = StatementKind::Assignment;
      std::size_t keyEnd = equals;
      while (keyEnd > first && IsBlank(c[keyEnd - 1])) --keyEnd;
      statement.Key = CodeText(code, first, keyEnd, true, line, textOut);
      statement.Value = CodeText(code, equals + 1, last, false, line, textOut);
      statement.KeySpan = code.Stretch(first, keyEnd);
      statement.ValueSpan = code.Stretch(equals + 1, last);
      statement.Span = code.Stretch(first, last);
    } else {
      statement.Kind = StatementKind::Other;
      statement.Key = CodeText(code, first, last, true, line, textOut);
      statement.Span = code.Stretch(first, last);
    }
  }
  for (std::size_t k = trailingBraces; k < end; ++k) {
    if (IsBrace(c[k])) brace(k);
  }
}

// Bytes that end a plain name (a key or a header's name) or a value: what the shapes
// the shortcut reads must stop at and look at. CR, LF and zero stop both, as they end
// or cut a line.
struct StopBytes {
  std::array<bool, 256> name{};
  std::array<bool, 256> value{};

  constexpr StopBytes() {
    for (const char c : {' ', '\t', ';', '=', '/', '{', '}', '[', ']', '\r', '\n', '\0'}) {
      name[static_cast<unsigned char>(c)] = true;
    }
    for (const char c : {';', '/', '{', '}', '\r', '\n', '\0'}) value[static_cast<unsigned char>(c)] = true;
  }
};
constexpr StopBytes stopBytes;

// Where a line that the shortcut reads ends: at the end of a line given alone, or, in an
// entry's bytes, at its line end (CR LF, LF or CR) or at the entry's end.
struct LineBounds {
  const char* begin;  // the line's first byte
  const char* end;    // the end of what may be read: the line's or the entry's end
  bool inEntry;       // the line ends at a line end before end

  // Whether the line ends at q: the next line then starts at *next.
  bool EndsAt(const char* q, const char** next) const {
    if (q == end) {
      *next = end;
      return true;
    }
    if (inEntry && IsLineEndByte(*q)) {
      *next = AfterLineEnd(q, end);
      return true;
    }
    return false;
  }

  // The end of the line that holds q, which is no zero byte's line: from a "//" on,
  // nothing of the line counts.
  const char* LineEndFrom(const char* q) const { return inEntry ? FindLineEnd(q, end) : end; }
};

// The lines most files are made of, read without a copy: blanks, then a brace, a header
// "[NAME]" (a name without blanks or ";", maybe followed by "{"), or "Key=value" (a key
// without blanks, a value without braces up to its ";"), each followed by nothing but
// blanks and ";", perhaps then a "//" comment. Gives exactly what the general reading
// gives such a line and returns where the next line starts; nullptr, with nothing
// added, for any other line (and for one too long to hold).
const char* ReadCommonLine(const LineBounds& bounds, std::int32_t lineNumber, std::vector<Statement>& statements,
                           std::vector<LineSpan>* comments) {
  const char* const begin = bounds.begin;
  const char* const end = bounds.end;
  const char* next = nullptr;
  const auto at = [begin](const char* q) { return static_cast<std::uint32_t>(q - begin); };
  // What may follow a statement: blanks and ";", then the line's end or a "//" comment.
  const auto restIsEmpty = [&](const char* q) {
    while (q != end && IsBlankOrSemicolon(*q)) ++q;
    if (bounds.EndsAt(q, &next)) return q;
    if (end - q >= 2 && q[0] == '/' && q[1] == '/') {
      const char* const lineEnd = bounds.LineEndFrom(q + 2);
      bounds.EndsAt(lineEnd, &next);
      if (comments != nullptr) comments->push_back({at(q), at(lineEnd)});
      return lineEnd;
    }
    return static_cast<const char*>(nullptr);
  };
  const std::size_t firstStatement = statements.size();
  const auto add = [&](StatementKind kind, const char* first, const char* last) -> Statement& {
    Statement& statement = statements.emplace_back();
    statement.Kind = kind;
    statement.Line = lineNumber;
    statement.Span = {at(first), at(last)};
    return statement;
  };
  // A line no longer than a line may be; else the general reading says so.
  const auto fits = [&](const char* lineEnd) {
    if (lineEnd - begin <= LongestLine) return next;
    statements.resize(firstStatement);
    if (comments != nullptr && !comments->empty() && comments->back().End == at(lineEnd)) comments->pop_back();
    return static_cast<const char*>(nullptr);
  };

  const char* p = begin;
  while (p != end && IsBlank(*p)) ++p;
  if (bounds.EndsAt(p, &next)) return fits(p);
  const char c = *p;
  if (c == '/') {  // a line of comment
    const char* const lineEnd = restIsEmpty(p);
    return lineEnd != nullptr ? fits(lineEnd) : nullptr;
  }
  if (IsBrace(c)) {
    const char* const lineEnd = restIsEmpty(p + 1);
    if (lineEnd == nullptr) return nullptr;
    add(c == '{' ? StatementKind::Open : StatementKind::Close, p, p + 1).Key = c == '{' ? "{" : "}";
    return fits(lineEnd);
  }
  if (c == '[') {
    const char* q = p + 1;
    while (q != end && !stopBytes.name[static_cast<unsigned char>(*q)]) ++q;
    if (q == end || *q != ']' || q == p + 1) return nullptr;
    const char* const close = q + 1;
    const char* rest = close;
    while (rest != end && IsBlankOrSemicolon(*rest)) ++rest;
    const char* const brace = rest != end && *rest == '{' ? rest : nullptr;
    const char* const lineEnd = restIsEmpty(brace != nullptr ? brace + 1 : close);
    if (lineEnd == nullptr) return nullptr;
    add(StatementKind::Header, p, close).Key = std::string_view(p + 1, static_cast<std::size_t>(q - p - 1));
    if (brace != nullptr) add(StatementKind::Open, brace, brace + 1).Key = "{";
    return fits(lineEnd);
  }
  // Key=value.
  const char* q = p;
  while (q != end && !stopBytes.name[static_cast<unsigned char>(*q)]) ++q;
  if (q == p || q == end || *q != '=') return nullptr;
  const char* const equals = q;
  const char* const valueBegin = equals + 1;
  q = valueBegin;
  const char* comment = nullptr;  // where a "//" starts
  for (;;) {
    while (q != end && !stopBytes.value[static_cast<unsigned char>(*q)]) ++q;
    if (q == end || *q != '/') break;
    if (end - q >= 2 && q[1] == '/') {
      comment = q;
      break;
    }
    if (end - q >= 2 && q[1] == '*') return nullptr;
    ++q;  // a slash on its own is part of the value
  }
  // The value ends at its ";", a comment or the line's end, without the blanks before
  // them; after the ";" only blanks, more ";" and a comment may follow (another
  // statement is for the general rules).
  const char* valueEnd = q;
  while (valueEnd != valueBegin && IsBlank(valueEnd[-1])) --valueEnd;
  const char* lineEnd = nullptr;
  if (comment != nullptr) {
    lineEnd = bounds.LineEndFrom(comment + 2);
    bounds.EndsAt(lineEnd, &next);
    if (comments != nullptr) comments->push_back({at(comment), at(lineEnd)});
  } else if (q != end && *q == ';') {
    lineEnd = restIsEmpty(q);
    if (lineEnd == nullptr) return nullptr;
  } else {
    if (!bounds.EndsAt(q, &next)) return nullptr;  // a brace or a zero byte
    lineEnd = q;
  }
  Statement& statement = add(StatementKind::Assignment, p, valueEnd);
  statement.Key = std::string_view(p, static_cast<std::size_t>(equals - p));
  statement.Value = std::string_view(valueBegin, static_cast<std::size_t>(valueEnd - valueBegin));
  statement.KeySpan = {at(p), at(equals)};
  statement.ValueSpan = {at(valueBegin), at(valueEnd)};
  return fits(lineEnd);
}

}  // namespace

const char* ReadCommonLine(const char* line, const char* entryEnd, std::int32_t lineNumber,
                           std::vector<Statement>& statements) {
  return ReadCommonLine({line, entryEnd, true}, lineNumber, statements, nullptr);
}

bool LineReader::Read(std::string_view line, bool insideComment, std::int32_t lineNumber,
                      std::vector<Statement>& statements, char*& textOut, std::vector<LineSpan>* comments) {
  if (!insideComment && shortcut_ &&
      ReadCommonLine({line.data(), line.data() + line.size(), false}, lineNumber, statements, comments) != nullptr) {
    return false;
  }
  const std::size_t size = line.size();
  const auto commentFound = [&](std::size_t begin, std::size_t end) {
    if (comments != nullptr) comments->push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
  };

  // The comments, and the stretches of code between them.
  codeSpans_.clear();
  std::size_t codeStart = 0;
  std::size_t at = 0;
  for (;;) {
    if (insideComment) {
      const std::size_t close = line.find("*/", at);
      if (close == std::string_view::npos) {
        commentFound(at, size);
        codeStart = size;
        break;
      }
      commentFound(at, close + 2);
      insideComment = false;
      at = codeStart = close + 2;
      continue;
    }
    const void* const slashAt = at < size ? std::memchr(line.data() + at, '/', size - at) : nullptr;
    if (slashAt == nullptr) break;
    const std::size_t slash = static_cast<std::size_t>(static_cast<const char*>(slashAt) - line.data());
    if (slash + 1 < size && (line[slash + 1] == '/' || line[slash + 1] == '*')) {
      if (slash > codeStart)
        codeSpans_.push_back({static_cast<std::uint32_t>(codeStart), static_cast<std::uint32_t>(slash)});
      if (line[slash + 1] == '/') {
        commentFound(slash, size);
        codeStart = size;
        break;
      }
      // "/*": the comment runs from here; its "*/" is looked for after the "/*".
      insideComment = true;
      const std::size_t close = line.find("*/", slash + 2);
      if (close == std::string_view::npos) {
        commentFound(slash, size);
        codeStart = size;
        break;
      }
      commentFound(slash, close + 2);
      insideComment = false;
      at = codeStart = close + 2;
      continue;
    }
    at = slash + 1;
  }
  if (codeStart < size) codeSpans_.push_back({static_cast<std::uint32_t>(codeStart), static_cast<std::uint32_t>(size)});
  if (codeSpans_.empty()) return insideComment;

  Code code;
  if (codeSpans_.size() == 1) {
    code.bytes = line.data() + codeSpans_[0].Begin;
    code.size = codeSpans_[0].End - codeSpans_[0].Begin;
    code.base = codeSpans_[0].Begin;
  } else {
    if (capacity_ < size) {
      joined_ = std::make_unique_for_overwrite<char[]>(size);
      places_ = std::make_unique_for_overwrite<std::uint32_t[]>(size);
      capacity_ = size;
    }
    std::size_t k = 0;
    for (const LineSpan& span : codeSpans_) {
      for (std::uint32_t i = span.Begin; i < span.End; ++i, ++k) {
        joined_[k] = line[i];
        places_[k] = i;
      }
    }
    code.bytes = joined_.get();
    code.size = k;
    code.places = places_.get();
  }
  const char* const c = code.bytes;
  const std::size_t m = code.size;
  // Each ";" ends a statement: the code is read piece by piece.
  std::size_t piece = 0;
  for (;;) {
    const void* const semicolonAt = std::memchr(c + piece, ';', m - piece);
    const std::size_t semicolon =
        semicolonAt != nullptr ? static_cast<std::size_t>(static_cast<const char*>(semicolonAt) - c) : m;
    ReadPiece(code, piece, semicolon, semicolonAt != nullptr, lineNumber, line, statements, textOut);
    if (semicolonAt == nullptr) break;
    piece = semicolon + 1;
  }
  return insideComment;
}

}  // namespace marrowick
