// Test helper: names each case of a parameterised table after its name field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace marrowick::testing_support {

struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& p) const {
    return p.param.name;
  }
};

}  // namespace marrowick::testing_support
