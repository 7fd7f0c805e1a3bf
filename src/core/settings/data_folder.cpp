/*
 * Chooses the folder that holds settings, stores and deleted content by a fixed priority of an
 * explicit option, environment variables and the executable's location, and builds the fixed paths
 * inside it. Gathering the inputs from the process is kept apart from the pure choice, so
 * ResolveDataFolder only chains the two. ReadHomeArgument reads the --home option in both of its
 * spellings.
 */
#include "core/settings/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace proseloom {

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string ExecutableFolder() {
    std::error_code ec;
    // On any error reading the link the result is empty, and HasProgramData then skips the
    // executable step.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

bool HasProgramData(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    // An error while checking counts as the folder being absent.
    return std::filesystem::is_directory(std::filesystem::path(folder) / "程序数据", ec);
}

std::string Join(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string ChooseDataFolder(const DataFolderInputs& inputs) {
    if (!inputs.homeOption.empty()) return inputs.homeOption;
    if (!inputs.homeEnvironment.empty()) return inputs.homeEnvironment;
    if (HasProgramData(inputs.executableFolder)) return inputs.executableFolder;
    if (!inputs.xdgDataHome.empty()) return Join(inputs.xdgDataHome, "ProseLoom");
    // Without HOME the fallback is relative to the working directory: ./.local/share/ProseLoom.
    std::string home = inputs.userHome.empty() ? std::string(".") : inputs.userHome;
    return Join(home, ".local/share/ProseLoom");
}

DataFolderInputs CurrentDataFolderInputs(const std::string& homeOption) {
    DataFolderInputs inputs;
    inputs.homeOption = homeOption;
    inputs.homeEnvironment = EnvOrEmpty("PROSELOOM_HOME");
    inputs.executableFolder = ExecutableFolder();
    inputs.xdgDataHome = EnvOrEmpty("XDG_DATA_HOME");
    inputs.userHome = EnvOrEmpty("HOME");
    return inputs;
}

std::string ResolveDataFolder(const std::string& homeOption) {
    return ChooseDataFolder(CurrentDataFolderInputs(homeOption));
}

std::string SettingsFilePath(const std::string& dataFolder) {
    return Join(dataFolder, "澄岫·文句织机.ini");
}

std::string TemplateStoreFolder(const std::string& dataFolder) {
    return Join(dataFolder, "程序数据/模板库");
}

std::string ElementStoreFolder(const std::string& dataFolder) {
    return Join(dataFolder, "程序数据/元素库");
}

std::string DeletedContentFolder(const std::string& dataFolder) {
    return Join(dataFolder, "已删除内容");
}

std::string PreviewPagePath(const std::string& dataFolder) {
    return Join(dataFolder, "程序数据/网页模式.html");
}

HomeArgument ReadHomeArgument(const std::vector<std::string>& args, std::size_t& at,
                              std::string& folder) {
    const std::string& word = args[at];
    const std::string_view prefix = "--home=";
    if (word == "--home") {
        // The folder must be the next word and nonempty; "--home" as the last word, or followed by
        // "", gives Missing with at unchanged.
        if (at + 1 >= args.size() || args[at + 1].empty()) return HomeArgument::Missing;
        folder = args[at + 1];
        at += 2;
        return HomeArgument::Folder;
    }
    // A word such as "--homex" matches neither spelling and is Other.
    if (word.compare(0, prefix.size(), prefix) != 0) return HomeArgument::Other;
    // "--home=" with nothing after it is refused rather than read as an empty folder.
    if (word.size() == prefix.size()) return HomeArgument::Missing;
    folder = word.substr(prefix.size());
    at += 1;
    return HomeArgument::Folder;
}

}  // namespace proseloom
