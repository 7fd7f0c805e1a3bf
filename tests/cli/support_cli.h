#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/settings_file.h"

namespace proseloom {

struct CliOutcome {
    int code = -1;
    std::string out;
    std::string err;
};

// A fresh data folder per test, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs "proseloom-cli --home <home> args..." in-process.
    CliOutcome Run(std::vector<std::string> args);
    // Runs and expects exit 0.
    CliOutcome RunOk(std::vector<std::string> args);
    // Runs in-process exactly the words given (no --home added).
    static CliOutcome RunWords(const std::vector<std::string>& args);
    // Runs the built program with "--home <home> args..."; its stdout goes to stdoutPath, or to
    // a file of Temp() that becomes the outcome's out.
    CliOutcome RunProgram(const std::vector<std::string>& args,
                          const std::filesystem::path& stdoutPath = {});
    // Writes keys of "核心面板" as the desktop program would have saved them.
    void SaveCorePanel(const std::vector<std::pair<std::string, std::string>>& textKeys);
    std::filesystem::path Home() const { return m_home; }
    std::filesystem::path Temp() const { return m_temp; }
    // Files directly in a folder, by name.
    static std::vector<std::string> FileNames(const std::filesystem::path& folder);
    static std::string ReadBytes(const std::filesystem::path& path);
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

    std::filesystem::path m_temp;  // holds home/ and anything else of the test
    std::filesystem::path m_home;
};

}  // namespace proseloom
