/*
 * Exercises the element and template entry commands. An entry whose text equals the marker string
 * is shown back exactly as written, a pending interrupt makes the next add commands fail with
 * nothing stored, and the element help explains the parameter string.
 */
#include "cli/run_interrupt.h"
#include "support_cli.h"

namespace proseloom {
namespace {

TEST_F(CliTest, AnEntryThatIsTheOverflowMarkerShowsAsWritten) {
    RunOk({"element", "add", "元素库", "记号", "--type", "text", "--text", "[#字节集#]"});
    std::string shown = RunOk({"element", "show", "元素库", "记号"}).out;
    EXPECT_EQ(shown.substr(shown.find("----\n")), "----\n[#字节集#]\n");
    RunOk({"template", "add", "模板库", "记号", "--text", "[#字节集#]"});
    EXPECT_EQ(RunOk({"template", "show", "模板库", "记号"}).out, "[#字节集#]\n");
}

TEST_F(CliTest, CtrlCBeforeAnAddLeavesNothingAdded) {
    std::filesystem::create_directories(Home());
    // Runs one command first so that the data folder exists before the interrupt is requested.
    // Both adds then fail, because the request stays pending until the reset, and the later
    // listings show the element library still empty and the template library with only its
    // existing entry.
    RunOk({"library", "list", "element"});
    RequestInterrupt();
    CliOutcome element = Run({"element", "add", "元素库", "新", "--type", "text", "--text", "x"});
    CliOutcome templ = Run({"template", "add", "模板库", "新", "--text", "x"});
    ResetInterrupt();
    EXPECT_EQ(element.code, 1);
    EXPECT_NE(element.err.find("已中断"), std::string::npos) << element.err;
    EXPECT_EQ(templ.code, 1);
    EXPECT_EQ(RunOk({"element", "list", "元素库"}).out, "");
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n");
}

TEST_F(CliTest, ElementAddHelpDescribesTheParameterString) {
    std::string help = RunOk({"element", "--help"}).out;
    for (const char* part :
         {"┊?┊", "真", "假", "分块方式", "最少位数", "起始值", "最小值", "时间模板"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace proseloom
