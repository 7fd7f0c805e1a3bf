#include "support_cli.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/cli_app.h"
#include "core/settings/data_folder.h"

namespace proseloom {

namespace fs = std::filesystem;

void CliTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    m_temp = fs::temp_directory_path() / ("proseloom_cli_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(m_temp);
    fs::create_directories(m_temp);
    m_home = m_temp / "home";
}

void CliTest::TearDown() { fs::remove_all(m_temp); }

CliOutcome CliTest::Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", m_home.string()});
    std::ostringstream out, err;
    CliStreams io{out, err, false};
    CliOutcome outcome;
    outcome.code = RunCli(args, io);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

CliOutcome CliTest::RunOk(std::vector<std::string> args) {
    CliOutcome outcome = Run(args);
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    return outcome;
}

void CliTest::SaveCorePanel(const std::vector<std::pair<std::string, std::string>>& textKeys) {
    SettingsFile settings;
    ASSERT_TRUE(settings.Open(SettingsFilePath(m_home.string())));
    settings.SetSection("核心面板");
    for (const auto& [key, value] : textKeys) ASSERT_TRUE(settings.WriteTextKey(key, value));
}

std::vector<std::string> CliTest::FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string CliTest::ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void CliTest::WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace proseloom
