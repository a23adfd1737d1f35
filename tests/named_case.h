#pragma once

// Tables of test cases: a case is a struct whose `name` says what it is. A
// failing case is shown by its name rather than as its bytes, and its test
// is named by it (letters and digits only, as GoogleTest wants). A test file
// takes both into the namespace of its case structs, where GoogleTest looks
// for PrintTo:
//
//     using named_case::caseName;
//     using named_case::PrintTo;  // NOLINT(misc-unused-using-decls): ...
//
// (GoogleTest finds PrintTo by argument-dependent lookup, which clang-tidy's
// check of unused using-declarations does not follow.)

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace named_case {

template <typename Case>
concept Named = requires(const Case& c)
{
    std::string_view(c.name);
};

template <Named Case>
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

template <Named Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.name);
}

}  // namespace named_case
