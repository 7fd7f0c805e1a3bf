/*
 * Tests of the import command, which turns spintax text or Tracery JSON into a library of elements
 * and templates. Each test writes its input into the fixture's temporary folder through File and
 * runs the command line through RunOk or Run. It then checks the exit code and the printed summary
 * or error text. The spintax import is checked end to end by previewing the template it made with
 * several seeds. The other tests cover refused input and the rule that a name already taken needs
 * --replace.
 */
#include <set>

#include "support_cli.h"

namespace proseloom {
namespace {

class ImportTest : public CliTest {
protected:
    // Writes text to a file of that name in the test's temporary folder and returns its path as a
    // string, so each case can pass it straight into the command arguments.
    std::string File(const std::string& name, const std::string& text) {
        const auto path = Temp() / name;
        WriteBytes(path, text);
        return path.string();
    }
};

TEST_F(ImportTest, SpintaxBecomesATemplateTheComposerExpands) {
    // Two top-level choices, the second holding a nested choice; the summary expects 3 elements
    // and 1 template, and the preview reaches that template as greet, the file's stem.
    const std::string file = File("greet.txt", "{Hello|Hi} {world|{big|small} planet}");
    const CliOutcome imported = RunOk({"import", "spintax", file, "--library", "语法"});
    EXPECT_NE(imported.out.find("3 个元素，1 个模板"), std::string::npos) << imported.out;
    // Every full expansion: 2 greetings times 3 endings (world, big planet, small planet) gives
    // these 6 strings.
    const std::set<std::string> expected = {"Hello world",        "Hi world",
                                            "Hello big planet",   "Hi big planet",
                                            "Hello small planet", "Hi small planet"};
    // Three seeds only sample the choices: each result must be one of the six, not all six must
    // appear.
    for (const char* seed : {"1", "2", "3"}) {
        const CliOutcome preview =
            RunOk({"preview", "--template", "语法/greet", "--elements", "语法", "--seed", seed});
        // Preview prints the article after a ---- line, and only the article's first line is
        // compared.
        const std::string article = preview.out.substr(preview.out.find("----\n") + 5);
        EXPECT_TRUE(expected.count(article.substr(0, article.find('\n')))) << preview.out;
    }
}

TEST_F(ImportTest, TraceryListsWhatItCannotCarry) {
    const std::string file =
        File("story.json", R"({"origin": "#hero.capitalize# went home", "hero": ["ann", "bob"]})");
    const CliOutcome imported = RunOk({"import", "tracery", file, "--library", "故事"});
    // Only hero becomes an element, and origin becomes the template, as the template list below
    // confirms.
    EXPECT_NE(imported.out.find("1 个元素，1 个模板"), std::string::npos) << imported.out;
    // The .capitalize modifier has no counterpart, so the import still succeeds but reports the
    // one place it could not keep and names the modifier.
    EXPECT_NE(imported.out.find("无法保留 1 处"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find(".capitalize"), std::string::npos) << imported.out;
    EXPECT_NE(RunOk({"template", "list", "故事"}).out.find("origin"), std::string::npos);
}

TEST_F(ImportTest, BadInputIsRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"import", "tracery", File("c.json", R"({"origin": "#a#", "a": "#origin#"})"), "--library",
          "L"},
         1,
         "循环引用"},
        {{"import", "tracery", File("n.json", R"({"name": "x", "version": 3})"), "--library", "L"},
         1,
         "不是 Tracery 语法"},
        {{"import", "spintax", File("u.txt", "a {b|c"), "--library", "L"}, 1, "第 1 行第 3 个字"},
        {{"import", "spintax", (Temp() / "missing.txt").string(), "--library", "L"}, 1, "无法读取"},
        {{"import", "spintax", File("ok.txt", "{a|b}")}, 2, "--library"},
        {{"import", "yaml", File("y.txt", ""), "--library", "L"}, 2, "未知格式"},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args[2];
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
}

// The second import into L clashes with the names the first one made: without --replace it exits 1
// and points at that flag, and with it the output says the replaced items can be restored.
TEST_F(ImportTest, TakenNamesAreRefusedUnlessReplacing) {
    const std::string file = File("t.txt", "{a|b}");
    RunOk({"import", "spintax", file, "--library", "L"});
    const CliOutcome again = Run({"import", "spintax", file, "--library", "L"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("--replace"), std::string::npos) << again.err;
    const CliOutcome replaced = RunOk({"import", "spintax", file, "--library", "L", "--replace"});
    EXPECT_NE(replaced.out.find("可以恢复"), std::string::npos) << replaced.out;
}

}  // namespace
}  // namespace proseloom
