#ifndef ASHVEIL_TESTS_NAMED_CASES_H_
#define ASHVEIL_TESTS_NAMED_CASES_H_

// The tests' tables of cases: every row has a name, which names its test in
// ctest and stands for the row in a failure message.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ashveil {

// The start of a row of a table: a row's type derives from it, so that
// GoogleTest finds the operator<< below for it (through the base class)
// and shows a failing row by its name instead of by its bytes. The name is
// a string of its own, so that a row made in a loop can be named after
// what it was made from.
struct NamedCase {
  std::string name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& c) {
  return out << c.name;
}

// `Fixture`, run once for each row of a table of `Case`s.
template <typename Fixture, typename Case>
class CasesOf : public Fixture, public testing::WithParamInterface<Case> {};

// Names each test of a table after its row: the last argument of
// INSTANTIATE_TEST_SUITE_P.
struct ByName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_NAMED_CASES_H_
