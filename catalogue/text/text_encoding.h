// Definition text between its bytes and the text of the world outside. A definition
// file holds one byte a character, and Marrowick shows byte b as the character U+00bb
// (Latin-1), which maps every byte to one character and back. Spreadsheets, terminals
// and command lines speak UTF-8: what Marrowick writes for them is UTF-8, and what it
// reads from them is turned back into bytes here, in one place for the window and the
// command line alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marrowick {

// The UTF-8 byte order mark, which spreadsheets write before a CSV to tell its encoding.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// A byte as UTF-8 text: byte b is the character U+00bb.
inline void AppendLatin1AsUtf8(std::string& out, char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (code < 0x80) {
    out += byte;
  } else {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A character (a code point up to U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// A character that one byte cannot hold (above U+00FF), and where it stands: its line
// (1-based; CR LF, LF and CR each end one) and its column (1-based, in characters).
struct UnwritableCharacter {
  int Line = 1;
  int Column = 1;
  char32_t Code = 0;
  std::string Text;  // the character in UTF-8

  bool operator==(const UnwritableCharacter&) const = default;
};

// What definition bytes a text from outside stands for.
struct DefinitionBytes {
  std::string Bytes;
  // The first character that one byte cannot hold; Bytes is then empty.
  std::optional<UnwritableCharacter> Unwritable;
};

// A text given from outside (a value or name on the command line, a CSV saved by a
// spreadsheet) as the bytes of definition text. Valid UTF-8 gives each character's byte
// (U+0000 to U+00FF), and refuses the first character beyond: a text is valid UTF-8 or
// not as a whole, so a character above U+00FF counts only once the whole text has read
// as UTF-8. A text that is not valid UTF-8 already is such bytes (Latin-1, or whatever
// code page the mod uses) and is kept as it is. A byte order mark is no part of this:
// a caller reading a file takes it off first.
DefinitionBytes DefinitionBytesOf(std::string_view text);

// The character as a message names it: "'€' (U+20AC)".
std::string CharacterName(const UnwritableCharacter& character);

// Why the character cannot be written, after what holds it ("the value holds "):
// "'€' (U+20AC), a character that a definition cannot hold: its files have one byte a
// character".
std::string UnwritableReason(const UnwritableCharacter& character);

}  // namespace marrowick
