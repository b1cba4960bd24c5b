/*
 * Checks a document in one forward pass by recursive descent and gathers the element names on the
 * way. CheckXml makes a Reader for one call, and Run starts Document, which reads the root through
 * Element; Element calls itself for children and uses Characters for both text and attribute
 * values. The methods share the position at_, which each of them moves past what it has accepted.
 * A method that can fail returns its error as text, with an empty string for success, and callers
 * pass the first error straight up. Run then adds the byte position at which reading stopped.
 */
#include "xml_check.h"

#include <cctype>
#include <set>

namespace marrowick::clitest {
namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  XmlCheck Run() {
    XmlCheck check;
    // Elements is filled while reading, so after an error it still holds the names met up to that
    // point.
    check.Error = Document(check.Elements);
    // The position is where reading stopped, which can lie just past the mistake: for "<a>&b;</a>"
    // the reference starts at byte 3, but at_ has already moved behind the ";" and the error says
    // byte 6.
    if (!check.Error.empty()) check.Error += " at byte " + std::to_string(at_);
    return check;
  }

 private:
  // compare cuts the range at the end of the text, so a remainder shorter than part is simply
  // unequal. It throws if at_ is greater than the size, so at_ may reach the end but not pass it.
  bool Ahead(const std::string& part) const { return text_.compare(at_, part.size(), part) == 0; }
  bool End() const { return at_ >= text_.size(); }
  static bool NameChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have for bytes from 0x80 up.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
  }
  void SkipBlanks() {
    while (!End() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  std::string Name() {
    const std::size_t start = at_;
    while (!End() && NameChar(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  // "&amp;" and the like, or "&#N;" / "&#xN;" of a character XML allows.
  std::string Reference() {
    const std::size_t end = text_.find(';', at_);
    if (end == std::string::npos) return "an unterminated reference";
    const std::string name = text_.substr(at_ + 1, end - at_ - 1);
    // The position moves behind the ";" before the name is judged, so on success Characters goes
    // on with the byte after the reference.
    at_ = end + 1;
    static const std::set<std::string> entities{"amp", "lt", "gt", "quot", "apos"};
    if (entities.count(name) != 0) return {};
    // The size check keeps name[1] below in range: "&#;" gives the name "#" and is reported as an
    // unknown entity.
    if (name.size() < 2 || name[0] != '#') return "an unknown entity '" + name + "'";
    unsigned long code = 0;
    try {
      // "&#x41;" gives the name "#x41", whose "41" is read in base 16 as 65, and "&#65;" gives the
      // same value from "65" in base 10. stoul throws when there are no digits or the number is
      // too large, and both end as a malformed reference.
      code = name[1] == 'x' ? std::stoul(name.substr(2), nullptr, 16) : std::stoul(name.substr(1));
    } catch (...) {
      return "a malformed character reference";
    }
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    return allowed ? std::string() : "a reference to a character XML forbids";
  }

  // Character data up to the next "<" (or the closing quote of an attribute).
  std::string Characters(char stop) {
    // Stopping at stop, at "<" or at the end is no error here. The caller looks at the byte it
    // stopped on and decides, since "<" is right in content and wrong in an attribute value.
    while (!End() && text_[at_] != stop && text_[at_] != '<') {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      if (byte == '&') {
        if (std::string error = Reference(); !error.empty()) return error;
        // Reference and Utf8 have already moved at_, so the step at the end of the loop must be
        // skipped or a byte would go unchecked.
        continue;
      }
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return "a control byte";
      if (byte >= 0x80) {
        if (std::string error = Utf8(); !error.empty()) return error;
        continue;
      }
      ++at_;
    }
    return {};
  }

  std::string Utf8() {
    const auto lead = static_cast<unsigned char>(text_[at_]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6 for two bytes, 0xE2 >> 4 is 14 for
    // three, 0xF0 >> 3 is 30 for four. A continuation byte such as 0x80 matches none and gives 0.
    const std::size_t length = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || at_ + length > text_.size()) return "bytes that are not UTF-8";
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // For 0xC3 0xA9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text_[at_ + k]);
      if ((next >> 6) != 2) return "bytes that are not UTF-8";
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, this refuses a character written in more bytes than it needs: 0xC0 0xAF
    // decodes to 0x2F, which is below 0x80. Surrogates, 0xFFFE and 0xFFFF are refused with it.
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF) {
      return "bytes that are not UTF-8";
    }
    at_ += length;
    return {};
  }

  // The caller must have seen "<" at at_. The name is recorded before the attributes and children
  // are read, which puts a parent ahead of its children in elements.
  std::string Element(std::vector<std::string>& elements) {
    ++at_;  // "<"
    const std::string name = Name();
    if (name.empty()) return "a tag without a name";
    elements.push_back(name);
    std::set<std::string> attributes;
    for (;;) {
      const std::size_t before = at_;
      SkipBlanks();
      if (Ahead("/>")) {
        at_ += 2;
        return {};
      }
      if (Ahead(">")) {
        ++at_;
        break;
      }
      // The two tag ends are tried first, as they need no blank before them. In <a b="1"c="2">
      // nothing is skipped after the first value, so at_ still equals before and c is refused.
      if (at_ == before) return "an attribute without a blank before it";
      const std::string attribute = Name();
      if (attribute.empty()) return "a malformed attribute";
      if (!attributes.insert(attribute).second) return "the attribute '" + attribute + "' twice";
      if (!Ahead("=\"") && !Ahead("='")) return "an attribute value without quotes";
      const char quote = text_[at_ + 1];
      at_ += 2;
      if (std::string error = Characters(quote); !error.empty()) return error;
      // Characters stops at the closing quote, at "<" or at the end of the text. The last two both
      // get this message.
      if (End() || text_[at_] != quote) return "a '<' in an attribute value";
      ++at_;
    }
    // Content up to the matching end tag.
    for (;;) {
      if (std::string error = Characters('<'); !error.empty()) return error;
      if (End()) return "no end tag for '" + name + "'";
      if (Ahead("</")) {
        at_ += 2;
        if (Name() != name) return "an end tag that does not match '" + name + "'";
        SkipBlanks();
        if (!Ahead(">")) return "a malformed end tag";
        ++at_;
        return {};
      }
      if (Ahead("<!--")) {
        const std::size_t end = text_.find("-->", at_);
        if (end == std::string::npos) return "an unterminated comment";
        at_ = end + 3;
        continue;
      }
      // What starts with "<" and is neither an end tag nor a comment is read as a child, so the
      // call depth follows the nesting. "<![CDATA[" ends here as a tag without a name, because "!"
      // cannot be part of one.
      if (std::string error = Element(elements); !error.empty()) return error;
    }
  }

  std::string Document(std::vector<std::string>& elements) {
    if (Ahead("<?xml")) {
      const std::size_t end = text_.find("?>", at_);
      if (end == std::string::npos) return "an unterminated declaration";
      // The declaration's content is skipped unread. It counts as one only at the very first byte;
      // after a blank, "<?xml" would reach Element and fail for want of a name.
      at_ = end + 2;
    }
    SkipBlanks();
    if (!Ahead("<")) return "no root element";
    if (std::string error = Element(elements); !error.empty()) return error;
    SkipBlanks();
    return End() ? std::string() : "text after the root element";
  }

  // The text is referred to, not copied, so it must outlive the Reader. CheckXml keeps to this by
  // using a temporary Reader within one expression.
  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

XmlCheck CheckXml(const std::string& document) { return Reader(document).Run(); }

}  // namespace marrowick::clitest
