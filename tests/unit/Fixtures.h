// The bytes of a test fixture file (tests/fixtures).
#pragma once

#include <string>

namespace lumora::test {

std::string Fixture(const std::string& name);

}  // namespace lumora::test
