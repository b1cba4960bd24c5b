/*
 * Converts text from outside into one byte a character, and builds the messages for characters
 * that do not fit. DefinitionBytesOf runs the text through iconv in chunks, while TextPlace counts
 * lines and columns so that the first character above U+00FF can be reported with its place. Bytes
 * that are not valid UTF-8 discard all that was gathered and return the text as it came.
 */
#include "catalogue/text/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace marrowick {
namespace {

// A converter of glibc's iconv from UTF-8 to UTF-32LE, which refuses what is not valid
// UTF-8 (overlong forms, surrogates, code points past U+10FFFF, cut sequences).
class Utf8Converter {
 public:
  Utf8Converter() : converter_(::iconv_open("UTF-32LE", "UTF-8")) {
    // Throwing in the constructor keeps the destructor from running, so iconv_close never gets the
    // failed handle.
    if (converter_ == reinterpret_cast<iconv_t>(-1))
      throw std::system_error(errno, std::generic_category(), "cannot read UTF-8 text");
  }
  ~Utf8Converter() { ::iconv_close(converter_); }
  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;

  iconv_t get() const { return converter_; }

 private:
  iconv_t converter_;
};

// Where the next character stands, as lines and columns count.
class TextPlace {
 public:
  int Line() const { return line_; }
  int Column() const { return column_; }

  void Step(char32_t code) {
    if (code == '\n' && afterCr_) {  // the LF of a CR LF ends no second line
      afterCr_ = false;
      return;
    }
    afterCr_ = code == '\r';
    if (code == '\r' || code == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }

 private:
  int line_ = 1;
  int column_ = 1;
  bool afterCr_ = false;
};

char32_t CodeAt(const unsigned char* at) {
  return static_cast<char32_t>(at[0]) | static_cast<char32_t>(at[1]) << 8 | static_cast<char32_t>(at[2]) << 16 |
         static_cast<char32_t>(at[3]) << 24;
}

}  // namespace

// The highest bits go first, six bits to each following byte: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

DefinitionBytes DefinitionBytesOf(std::string_view text) {
  DefinitionBytes read;
  // Plain ASCII has the same bytes either way, so no converter is opened for it.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    read.Bytes = std::string(text);
    return read;
  }
  Utf8Converter converter;
  std::string bytes;
  bytes.reserve(text.size());
  TextPlace place;
  // iconv takes a non-const input pointer but only reads through it.
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    unsigned char buffer[16 * 1024];
    char* out = reinterpret_cast<char*>(buffer);
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = ::iconv(converter.get(), &in, &inLeft, &out, &outLeft);
    // errno is read at once, before another call can change it.
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    for (const unsigned char* at = buffer; at < reinterpret_cast<unsigned char*>(out); at += 4) {
      const char32_t code = CodeAt(at);
      // Only the first such character is kept, but reading goes on, since an invalid sequence
      // further on still turns the whole text into plain bytes.
      if (code > 0xFF && !read.Unwritable) {
        read.Unwritable = UnwritableCharacter{place.Line(), place.Column(), code, {}};
        AppendUtf8(read.Unwritable->Text, code);
      }
      if (!read.Unwritable) bytes += static_cast<char>(code);
      place.Step(code);
    }
    // E2BIG only means that the buffer is full; iconv has moved in and inLeft on, so the next
    // round continues from there.
    if (error == 0 || error == E2BIG) continue;
    // EINVAL is a sequence cut off by the end of the text, such as a lone E9 byte as the last one.
    if (error == EILSEQ || error == EINVAL) {
      // Not UTF-8 as a whole: the text is bytes already.
      read.Unwritable.reset();
      read.Bytes = std::string(text);
      return read;
    }
    throw std::system_error(error, std::generic_category(), "cannot read UTF-8 text");
  }
  if (!read.Unwritable) read.Bytes = std::move(bytes);
  return read;
}

std::string CharacterName(const UnwritableCharacter& character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character.Code));
  return "'" + character.Text + "' (" + code + ")";
}

std::string UnwritableReason(const UnwritableCharacter& character) {
  return CharacterName(character) + ", a character that a definition cannot hold: its files have one byte a character";
}

}  // namespace marrowick
