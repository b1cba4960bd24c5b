// Test helper: a definition's cells given by key, laid out as a list of keys asks for
// them (DefinitionCells), the keys' letter case ignored.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/computed/computed_columns.h"

namespace marrowick::testing_support {

class KeyedCells : public DefinitionCells {
 public:
  KeyedCells(const std::vector<std::string>& keys, const std::map<std::string, std::string>& byKey) {
    for (const std::string& key : keys) {
      std::string& cell = cells_.emplace_back();
      for (const auto& [name, text] : byKey) {
        if (archive::NamesEqual(name, key)) cell = text;
      }
    }
  }
  std::string_view Cell(std::size_t key) const override { return cells_.at(key); }

 private:
  std::vector<std::string> cells_;
};

}  // namespace marrowick::testing_support
