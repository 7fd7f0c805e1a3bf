// The command table the shell completion is built from names only what the commands accept.
#include <sstream>

#include "cli/command_table.h"
#include "support_cli.h"

namespace proseloom {
namespace {

struct Row {
    std::vector<std::string> path;
    std::vector<std::string> actions;
    std::vector<std::string> options;
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<Row> Table() {
    std::ostringstream out;
    WriteCommandTable(out);
    std::istringstream in(out.str());
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            ADD_FAILURE() << "not three fields: " << line;
            continue;
        }
        rows.push_back({Words(line.substr(0, first)),
                        Words(line.substr(first + 1, second - first - 1)),
                        Words(line.substr(second + 1))});
    }
    return rows;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CliTest, CommandTableIsWhatTheHiddenOptionPrints) {
    std::ostringstream table;
    WriteCommandTable(table);
    const CliOutcome outcome = RunWords({"--command-table"});
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.out, table.str());
    EXPECT_FALSE(Contains(RunWords({"--help"}).out, "command-table"));  // internal, not offered
}

TEST_F(CliTest, CommandTableWordsAreCommandsHelpKnows) {
    const std::vector<Row> rows = Table();
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(rows[0].path.empty());
    for (const std::string& command : rows[0].actions) {
        if (command == "help") continue;
        const CliOutcome outcome = Run({"help", command});
        EXPECT_EQ(outcome.code, 0) << command << ": " << outcome.err;
    }
    EXPECT_EQ(Run({"help", "no-such-command"}).code, 2);
}

// An action of the table is never answered "unknown action"; a made-up one is.
TEST_F(CliTest, CommandTableActionsAreKnown) {
    for (const Row& row : Table()) {
        if (row.path.size() != 1 || row.path[0] == "help" || row.actions.empty()) continue;
        for (const std::string& action : row.actions) {
            std::vector<std::string> words = row.path;
            words.push_back(action);
            if (row.path[0] == "text") words.push_back("--help");
            const CliOutcome outcome = Run(words);
            EXPECT_FALSE(Contains(outcome.err, "未知"))
                << row.path[0] << " " << action << ": " << outcome.err;
        }
        const CliOutcome made_up = Run({row.path[0], "no-such-action"});
        EXPECT_TRUE(Contains(made_up.err, "未知")) << row.path[0] << ": " << made_up.err;
    }
}

// Every option of a row is one its command's parser accepts; a made-up one is refused.
TEST_F(CliTest, CommandTableOptionsAreAccepted) {
    for (const Row& row : Table()) {
        // The program's own row and groups whose words are tools have no options of their own.
        if (row.path.empty() || row.options.size() == 1) continue;
        std::vector<std::string> options = row.options;
        options.push_back("--no-such-option");
        for (const std::string& option : options) {
            std::vector<std::string> words = row.path;
            if (option.back() == '=') {
                words.push_back(option.substr(0, option.size() - 1));
                words.push_back("1");
            } else {
                words.push_back(option);
            }
            // Stops before anything runs: --help wins once the words are understood.
            if (option != "--help") words.push_back("--help");
            const CliOutcome outcome = Run(words);
            const bool refused = Contains(outcome.err, "未知选项");
            EXPECT_EQ(refused, option == "--no-such-option")
                << row.path[0] << " " << option << ": " << outcome.err;
        }
    }
}

}  // namespace
}  // namespace proseloom
