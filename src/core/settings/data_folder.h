#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace proseloom {

// What decides the data folder, gathered so the choice can be tested without the environment.
struct DataFolderInputs {
    std::string homeOption;        // --home DIR, empty when not given
    std::string homeEnvironment;   // $PROSELOOM_HOME
    std::string executableFolder;  // folder of the running program
    std::string xdgDataHome;       // $XDG_DATA_HOME
    std::string userHome;          // $HOME
};

// The data folder: --home, else PROSELOOM_HOME, else the executable's folder when "程序数据"
// stands beside it, else $XDG_DATA_HOME/ProseLoom, else ~/.local/share/ProseLoom.
std::string ChooseDataFolder(const DataFolderInputs& inputs);
// Inputs of the running process (environment, /proc/self/exe) with the given --home value.
DataFolderInputs CurrentDataFolderInputs(const std::string& homeOption);
// ChooseDataFolder(CurrentDataFolderInputs(homeOption)).
std::string ResolveDataFolder(const std::string& homeOption);

// The refusal of a --home without a folder, the same in both programs.
inline constexpr const char* kHomeMissing = "--home 缺少目录";

enum class HomeArgument {
    Other,    // the word is not --home
    Folder,   // "--home DIR" or "--home=DIR" with a folder
    Missing,  // --home without a folder, or with an empty one: refused
};

// Reads a data-folder option at args[at]. With Folder, `folder` gets it and `at` moves past the
// option's words; otherwise both are left alone.
HomeArgument ReadHomeArgument(const std::vector<std::string>& args, std::size_t& at,
                              std::string& folder);

// Fixed places inside a data folder.
std::string SettingsFilePath(const std::string& dataFolder);      // 澄岫·文句织机.ini
std::string TemplateStoreFolder(const std::string& dataFolder);   // 程序数据/模板库
std::string ElementStoreFolder(const std::string& dataFolder);    // 程序数据/元素库
std::string DeletedContentFolder(const std::string& dataFolder);  // 已删除内容
std::string PreviewPagePath(const std::string& dataFolder);       // 程序数据/网页模式.html

}  // namespace proseloom
