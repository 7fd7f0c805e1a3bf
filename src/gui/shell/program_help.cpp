/*
 * Holds the desktop program's help and version text, and scans the command line for the options
 * that only print one of them, before any window or display is needed.
 */
#include "gui/shell/program_help.h"

namespace proseloom {

const char* const kProgramHelp =
    "用法：proseloom [--home DIR]\n"
    "澄岫·文句织机(ProseLoom) 的桌面程序：按模板大量组合中文网页文章，带文本工具、网页工具\n"
    "和文章查看器。\n"
    "\n"
    "选项：\n"
    "  --home DIR    选择数据目录（也可写成 --home=DIR）\n"
    "  -h, --help    显示本帮助后退出\n"
    "  --version     显示版本后退出\n"
    "\n"
    "数据目录依次取 --home、环境变量 PROSELOOM_HOME、程序旁的“程序数据”所在目录，\n"
    "否则为 $XDG_DATA_HOME/ProseLoom（默认 ~/.local/share/ProseLoom）。模板库和元素库在其中的\n"
    "程序数据/模板库 和 程序数据/元素库，设置在 澄岫·文句织机.ini。\n"
    "\n"
    "同一用户只运行一个程序：再次启动时显示已在运行的主窗口。单击托盘图标隐藏或显示主窗口，\n"
    "右击托盘图标退出。命令行的组合和文本工具见 proseloom-cli --help。\n";

// The line ends with a newline so callers can print it unchanged.
std::string ProgramVersionLine() { return std::string("proseloom ") + PROSELOOM_VERSION + "\n"; }

// Scans the words after words[0] in order, and the first of --help, -h or --version wins, so
// `proseloom --version --help` prints only the version. A bare -- stops the scan, so words after
// it are never taken as these options.
bool AnswerInformationOption(const std::vector<std::string>& words, std::string& out) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--") break;
        if (words[i] == "--help" || words[i] == "-h") {
            out = kProgramHelp;
            return true;
        }
        if (words[i] == "--version") {
            out = ProgramVersionLine();
            return true;
        }
    }
    return false;
}

}  // namespace proseloom
