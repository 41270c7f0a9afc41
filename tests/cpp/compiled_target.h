// The C++ tests' way to a compiled pattern: a delimited pattern text
// compiled as PCRECompile compiles it and looked up by its handle, each step
// checked.  The pattern stays registered for the rest of the test program.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "pattern/compile.h"
#include "pattern/handle.h"

inline pattern::Target compile_target(std::string_view argument) {
  pattern::Delimited delimited;
  EXPECT_EQ(pattern::parse_delimited(argument, delimited), pattern::ParseStatus::kOk);
  pattern::CompileResult result = pattern::compile(delimited);
  EXPECT_TRUE(result.ok) << result.text;
  pattern::Target target;
  EXPECT_TRUE(pattern::parse_handle(result.text, target)) << result.text;
  return target;
}
