#pragma once
// The engine's log lines ("Basalt: ...") written to standard error while a
// piece of a test runs, one entry per line, without the line break.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace basalt {
namespace test {

inline std::vector<std::string> loggedLines(const std::function<void()>& f)
{
    ::testing::internal::CaptureStderr();
    f();
    std::string out = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        if (out.compare(at, 8, "Basalt: ") == 0) lines.push_back(out.substr(at, end - at));
    return lines;
}

}  // namespace test
}  // namespace basalt
