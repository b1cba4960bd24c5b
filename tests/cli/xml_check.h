// A small check that a document is well-formed XML, for the SVG that plot writes: the
// tags nest and close, attributes are quoted and never repeated, every "&" starts a
// known entity or a character reference, text holds no "<", and the bytes are UTF-8
// with no character that XML 1.0 forbids. No DTDs, no namespaces checked.
#pragma once

#include <string>
#include <vector>

namespace marrowick::clitest {

struct XmlCheck {
  std::string Error;                  // empty when the document is well-formed
  std::vector<std::string> Elements;  // the name of every element, in document order
};

XmlCheck CheckXml(const std::string& document);

}  // namespace marrowick::clitest
