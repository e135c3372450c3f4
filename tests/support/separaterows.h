// Rows of a data-driven test that CTest runs as entries of their own (zorvik_separate_rows in
// tests/CMakeLists.txt), so that long comparisons run side by side: each such entry runs its one row
// ("function:tag" on the command line), and the executable's main entry passes over the rows it finds in
// ZORVIK_SEPARATE_ROWS ("function:tag" items separated by ",").
#pragma once

namespace testing
{

// The current test function's current row runs as an entry of its own.
bool rowRunsSeparately();

} // namespace testing
