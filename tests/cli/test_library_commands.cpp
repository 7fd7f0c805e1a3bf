/*
 * Tests of the library, template and element commands, run in process through the CliTest fixture,
 * checking printed lists, exit codes and error lines. SavedText reads the settings file directly.
 * This lets tests see the saved library order and tree positions, which each command must keep in
 * step with its changes. The cases cover first-run defaults, creating, renaming and deleting
 * libraries, refusals with their exact messages, and text line endings on add and show. They also
 * cover each element type's initial parameters and help output. Usage errors exit with 2 and leave
 * the data folder uncreated, while refused operations exit with 1.
 */
#include "core/records/initial_params.h"
#include "core/settings/data_folder.h"
#include "core/textio/text_files.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

std::string SavedText(const fs::path& home, const char* key) {
    SettingsFile settings;
    settings.Open(SettingsFilePath(home.string()));
    settings.SetSection("核心面板");
    return settings.ReadTextKey(key, "<none>");
}

TEST_F(CliTest, FirstRunMakesBothLibrariesAndSavesTheirOrder) {
    // The home folder exists but is empty, so the first command must create both default libraries
    // and write their order to the settings.
    std::filesystem::create_directories(Home());
    EXPECT_EQ(RunOk({"library", "list", "template"}).out, "模板库\n");
    EXPECT_EQ(RunOk({"library", "list", "element"}).out, "元素库\n");
    EXPECT_EQ(SavedText(Home(), "模板顺序组"), "模板库");
    EXPECT_EQ(SavedText(Home(), "元素顺序组"), "元素库");
    // The default template library starts with one template named 模板, and the element library
    // starts empty.
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n");
    EXPECT_EQ(RunOk({"element", "list", "元素库"}).out, "");
}

TEST_F(CliTest, LibraryChangesKeepTheDisplayOrder) {
    RunOk({"library", "create", "element", "乙库"});
    RunOk({"library", "create", "element", "甲库"});
    // A new library comes last, whatever its name.
    EXPECT_EQ(RunOk({"library", "list", "element"}).out, "元素库\n乙库\n甲库\n");
    RunOk({"library", "rename", "element", "乙库", "丙库"});
    // The saved order is a CRLF-joined list, and the renamed library keeps its place in the middle
    // rather than moving to the end.
    EXPECT_EQ(SavedText(Home(), "元素顺序组"), "元素库\r\n丙库\r\n甲库");
    RunOk({"library", "delete", "element", "元素库"});
    EXPECT_EQ(RunOk({"library", "list", "element"}).out, "丙库\n甲库\n");
    // Deleting a library also removes its .EDB file under 程序数据/元素库, not only its entry in the
    // order.
    EXPECT_FALSE(fs::exists(Home() / "程序数据/元素库/元素库.EDB"));
}

TEST_F(CliTest, RefusalsNameTheProblem) {
    RunOk({"library", "create", "template", "库A"});
    const std::string binary = (Temp() / "prog.bin").string();
    // Eight bytes that include control characters and two NULs; the explicit length keeps the
    // NULs, which the char pointer constructor alone would stop at.
    WriteBytes(binary, std::string("\x7F"
                                   "ELF\x02\x01\0\0",
                                   8));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // Code 1 marks a refusal of well-formed arguments: an unknown or taken name, or an unreadable
    // file. Code 2 marks a usage error: a bad argument, name or option value. Even the 23-digit
    // seed, too big for an integer, is refused as not a non-negative integer rather than being
    // wrapped. Each message is one line on stderr, with nothing on stdout.
    const Case cases[] = {
        {{"library", "create", "template", "库A"}, 1, "库已存在：库A\n"},
        {{"library", "rename", "template", "无此库", "新"}, 1, "找不到模板库：无此库\n"},
        {{"library", "rename", "template", "库A", "模板库"}, 1, "库已存在：模板库\n"},
        {{"library", "delete", "element", "无此库"}, 1, "找不到元素库：无此库\n"},
        {{"template", "list", "无此库"}, 1, "找不到模板库：无此库\n"},
        {{"template", "show", "模板库", "无"}, 1, "找不到模板：无\n"},
        {{"template", "add", "模板库", "模板", "--text", "x"}, 1, "模板已存在：模板\n"},
        {{"template", "add", "模板库", "新", "--file", "/no/such/file"},
         1,
         "无法读取文件：/no/such/file（文件不存在）\n"},
        {{"template", "add", "模板库", "新", "--file", binary},
         1,
         "不是文本文件（含有控制字符）：" + binary + "\n"},
        {{"element", "delete", "元素库", "无"}, 1, "找不到元素：无\n"},
        {{"library", "create", "template", "../外面"}, 2, "库名不可用：../外面\n"},
        {{"library", "create", "book", "x"}, 2, "需要 template 或 element\n"},
        {{"library", "rename", "template", "库A"}, 2, "library rename 的参数个数不对\n"},
        {{"template", "add", "模板库", "新"}, 2, "需要 --file PATH 或 --text TEXT\n"},
        {{"template", "add", "模板库", "", "--text", "x"}, 2, "名称不能为空\n"},
        {{"element", "add", "元素库", "", "--type", "text", "--text", "x"}, 2, "名称不能为空\n"},
        {{"element", "add", "元素库", "新", "--type", "9", "--text", "x"},
         2,
         "未知的元素类型：9\n"},
        {{"element", "add", "元素库", "新", "--text", "x"}, 2, "需要 --type\n"},
        {{"generate", "--mode", "cloud"}, 2, "--mode 的值不对：cloud\n"},
        {{"generate", "--random-length", "5"},
         2,
         "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 "
         "2-4：5\n"},
        {{"generate", "--seed", "x"}, 2, "--seed 需要一个非负整数：x\n"},
        {{"generate", "--seed", "99999999999999999999999"},
         2,
         "--seed 需要一个非负整数：99999999999999999999999\n"},
        {{"frobnicate"}, 2, "未知命令：frobnicate\n"},
    };
    for (const Case& c : cases) {
        CliOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
    // After all those refusals, only 库A was made and the default template is untouched.
    EXPECT_EQ(RunOk({"library", "list", "template"}).out, "模板库\n库A\n");
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n");
}

// Both commands fail while their arguments are parsed, and Home() still does not exist afterwards.
TEST_F(CliTest, UsageErrorsTouchNoDataFolder) {
    EXPECT_EQ(Run({"template", "add", "模板库"}).code, 2);
    EXPECT_EQ(Run({"generate", "--count"}).code, 2);
    EXPECT_FALSE(fs::exists(Home()));
}

TEST_F(CliTest, TemplatesAddShowDelete) {
    fs::path file = Temp() / "t.txt";
    WriteBytes(file,
               Utf8ToGb18030("【内容元素】\n第二行"));  // GBK bytes, LF: read as the editor would
    RunOk({"template", "add", "模板库", "文件模板", "--file", file.string()});
    RunOk({"template", "add", "模板库", "短", "--text", "你\r好\r\n"});
    // Templates are listed in the order they were added, after the default one.
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n文件模板\n短\n");
    // The stored LF came back as CRLF; the final \n is printed by show after the text.
    EXPECT_EQ(RunOk({"template", "show", "模板库", "文件模板"}).out, "【内容元素】\r\n第二行\n");
    // A bare CR becomes CRLF, and the existing CRLF stays as it was: "你\r好\r\n" is shown as
    // "你\r\n好\r\n" plus the trailing \n.
    EXPECT_EQ(RunOk({"template", "show", "模板库", "短"}).out, "你\r\n好\r\n\n");
    RunOk({"template", "delete", "模板库", "文件模板"});
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n短\n");
}

TEST_F(CliTest, NewElementsGetThePanelsInitialParameters) {
    // The parameters a new element of each type gets when none are given. An element's type code
    // is its index in this list, from 0 for text to 4 for time.
    const std::pair<const char*, std::string> cases[] = {
        {"text", "0┊?┊\r\n┊?┊2┊?┊4┊?┊0┊?┊假┊?┊假┊?┊假┊?┊假┊?┊3┊?┊5┊?┊<br>┊?┊真┊?┊真"},
        {"random", "8┊?┊8┊?┊假┊?┊真┊?┊真┊?┊假┊?┊真┊?┊假┊?┊假┊?┊假┊?┊假┊?┊假"},
        {"numbering", "1┊?┊1┊?┊0┊?┊3┊?┊真┊?┊假┊?┊假┊?┊假"},
        {"number", "8┊?┊800┊?┊假┊?┊假┊?┊假"},
        {"time",
         "0┊?┊<年>-<月>-<日> <时>:<分>:<秒>\r\n<年>/<月>/<日> <时>:<分>:<秒>\r\n"
         "<年>.<月>.<日> <时>-<分>-<秒>\r\n<中年>年<中月>月<中日>日<中时>时<中分>分<中秒>秒"
         "┊?┊2005┊?┊2012┊?┊1┊?┊12┊?┊1┊?┊28┊?┊0┊?┊23┊?┊0┊?┊59┊?┊0┊?┊59"},
    };
    int code = 0;
    for (const auto& [type, params] : cases) {
        std::string name = std::string("元素") + type;
        // The body 甲\r\n乙 must come back verbatim after the ---- line, and the expected parameters
        // pass through ParamsForDisplay before they are compared.
        RunOk({"element", "add", "元素库", name, "--type", type, "--text", "甲\r\n乙"});
        std::string shown = RunOk({"element", "show", "元素库", name}).out;
        EXPECT_EQ(shown, "类型\t" + std::to_string(code++) + "\n参数\t" + ParamsForDisplay(params) +
                             "\n----\n甲\r\n乙\n");
    }
    // A numeric --type is accepted too, and --params replaces the initial parameters.
    RunOk({"element", "add", "元素库", "自定", "--type", "3", "--params", "1┊?┊9┊?┊真┊?┊假┊?┊假"});
    EXPECT_EQ(
        RunOk({"element", "list", "元素库"}).out,
        "元素text\t0\n元素random\t1\n元素numbering\t2\n元素number\t3\n元素time\t4\n自定\t3\n");
    RunOk({"element", "delete", "元素库", "元素random"});
    EXPECT_EQ(Run({"element", "show", "元素库", "元素random"}).code, 1);
}

TEST_F(CliTest, SavedTreePositionsFollowTheChangedItems) {
    RunOk({"demo"});  // element tree: 0 root, 1 元素库, 2-4 its elements
    RunOk({"library", "create", "element", "第二库"});  // 5
    // Writes tree positions into the core panel settings: checked 1,5, selected 5, expanded 1,5,9,
    // and a template selection of 2.
    SaveCorePanel(
        {{"元素打勾组", "1,5"}, {"元素选中项", "5"}, {"元素展开组", "1,5,9"}, {"模板选中项", "2"}});
    auto saved = [&] {
        return SavedText(Home(), "元素打勾组") + " " + SavedText(Home(), "元素选中项") + " " +
               SavedText(Home(), "元素展开组") + " " + SavedText(Home(), "模板选中项");
    };
    // Adding an element to 元素库 moves the library at 5 to 6 in every saved list. Position 1, the 9
    // and the template selection 2 stay as they were.
    RunOk({"element", "add", "元素库", "新", "--type", "number"});
    EXPECT_EQ(saved(), "1,6 6 1,6,9 2");
    // Renaming moves no node, so the positions are unchanged.
    RunOk({"library", "rename", "element", "第二库", "乙库"});
    EXPECT_EQ(saved(), "1,6 6 1,6,9 2");
    // A template change leaves the element positions alone, and deleting the added element moves 6
    // back to 5.
    RunOk({"template", "add", "模板库", "另一个", "--text", "x"});
    RunOk({"element", "delete", "元素库", "新"});
    EXPECT_EQ(saved(), "1,5 5 1,5,9 2");
    RunOk({"library", "delete", "element", "乙库"});
    // A removed library leaves the lists; the selection keeps its place, as the tree does.
    EXPECT_EQ(saved(), "1 5 1,9 2");
}

TEST_F(CliTest, HelpOnEveryCommand) {
    // Each command's --help must succeed and print usage text.
    for (const char* command : {"generate", "preview", "demo", "library", "template", "element"}) {
        CliOutcome outcome = RunOk({command, "--help"});
        EXPECT_NE(outcome.out.find("用法"), std::string::npos) << command;
    }
    EXPECT_NE(RunOk({"--help"}).out.find("generate"), std::string::npos);
    // Help, like a usage error, never creates the data folder.
    EXPECT_FALSE(fs::exists(Home()));
}

}  // namespace
}  // namespace proseloom
