/*
 * Carries out the deleted, restore and wrap actions shared by the library commands. ListDeleted
 * prints the deleted rows of one named library or of every library in saved order, reporting
 * unreadable content and libraries that cannot be opened on err with exit 1. Restore brings back
 * the last deleted entry of a name, refusing or renaming on a clash. The wrap path resolves
 * element names, gathers files from the arguments or a folder, and runs the batch wrap. It either
 * prints the results or rewrites the files in place, and polls Ctrl-C throughout.
 */
#include <cerrno>
#include <ostream>

#include "cli/library_tools.h"
#include "cli/run_interrupt.h"
#include "core/editing/batch_wrap.h"
#include "core/library/deleted_entries.h"
#include "core/library/library_names.h"
#include "core/textio/shown_names.h"

namespace proseloom {

namespace {

// Text-file patterns a folder is wrapped with unless --match says otherwise.

int ListDeleted(Workspace& data, LibraryKind kind, const ParsedArgs& args, CliStreams& io) {
    std::vector<std::string> libraries;
    // Exactly two words name one library, which is selected first so a missing name fails before
    // any listing.
    if (args.positionals.size() == 2) {
        if (Status selected = data.SelectExisting(kind, args.positionals[1]); !selected)
            return Fail(io, kExitRefused, selected.Message());
        libraries.push_back(args.positionals[1]);
    } else {
        // Without a library name every library in the saved order is listed.
        libraries = data.Store(kind).GetOrder();
    }
    std::vector<std::string> unreadable;
    LibraryStore& store = data.Store(kind);
    bool allRead = true;
    for (const DeletedRow& row : ListDeletedRows(store, libraries, &unreadable)) {
        io.out << row.entry.name << "\t" << row.entry.libraryName << "\t"
               << (row.problem.empty() ? SizeText(row.byteSize) : "?") << "\n";
        if (row.problem.empty()) continue;
        allRead = false;
        io.err << "无法读取 " << row.entry.libraryName << "/" << row.entry.name << " 的内容："
               << store.DataFilePath(row.entry.libraryName).string() << row.problem << "\n";
    }
    // Opened again for its reason: the listing only names the libraries that failed.
    for (const std::string& library : unreadable) {
        // Selecting again fills LastErrorText with the reason; its result is not needed.
        store.SelectLibrary(library);
        io.err << "无法打开库：" << library << "（" << store.DataFilePath(library).string() << "）"
               << store.LastErrorText() << "\n";
    }
    return unreadable.empty() && allRead ? kExitDone : kExitRefused;
}

int Restore(Workspace& data, LibraryKind kind, const ParsedArgs& args, CliStreams& io) {
    const std::string& library = args.positionals[1];
    const std::string& name = args.positionals[2];
    if (Status selected = data.SelectExisting(kind, library); !selected)
        return Fail(io, kExitRefused, selected.Message());
    // The latest deletion of that name is the one brought back.
    std::optional<DeletedEntry> found;
    // Each match overwrites found, so the last listed row with that name is kept.
    for (DeletedRow& row : ListDeletedRows(data.Store(kind), {library}))
        if (row.entry.name == name) found = std::move(row.entry);
    if (!found)
        return Fail(io, kExitRefused, "找不到已删除的" + std::string(KindWord(kind)) + "：" + name);
    // Without --rename a name clash is refused rather than renamed.
    const bool rename = args.Switch("rename").value_or(false);
    if (Status restored = RestoreDeletedEntry(data.Store(kind), *found,
                                              rename ? RestoreClash::Rename : RestoreClash::Refuse);
        !restored) {
        // EEXIST marks a name clash, and only then is the --rename hint appended.
        const bool clash = restored.ErrorNumber() == EEXIST;
        return Fail(io, kExitRefused,
                    restored.Message() + (clash ? "（加 --rename 改名恢复）" : ""));
    }
    io.out << "恢复完毕！";
    // A changed name on found is printed as the name the entry came back under.
    if (found->name != name) io.out << "已改名为：" << found->name;
    io.out << "\n";
    return kExitDone;
}

}  // namespace

bool IsDeletedAction(const std::string& action) {
    return action == "deleted" || action == "restore";
}

std::string CheckDeletedAction(const ParsedArgs& args) {
    const auto& words = args.positionals;
    // Any value option other than --home is refused for deleted and restore.
    for (const auto& [option, value] : args.values)
        if (option != "home") return words[0] + " 不接受选项";
    for (const auto& [option, on] : args.switches)
        if (option != "rename" || words[0] != "restore") return "--" + option + " 只用于 restore";
    if (words[0] == "deleted" && words.size() > 2) return "deleted 最多接受一个库名";
    if (words[0] == "restore" && words.size() != 3) return "restore 需要库名和名称";
    // The bound limits the path check to the library word at position 1.
    for (std::size_t i = 1; i < words.size() && i < 2; ++i)
        if (std::string problem = LibraryPathProblem(words[i]); !problem.empty()) return problem;
    return {};
}

int RunDeletedAction(Workspace& data, LibraryKind kind, const ParsedArgs& args, CliStreams& io) {
    if (args.positionals[0] == "deleted") return ListDeleted(data, kind, args, io);
    return Restore(data, kind, args, io);
}

std::string CheckWrapAction(const ParsedArgs& args) {
    const bool folder = args.Value("dir").has_value();
    // positionals[0] is the action word and Check has ensured it exists, so the rest are files.
    const std::size_t files = args.positionals.size() - 1;
    // Files and --dir are exclusive and one is required: both or neither gives this error.
    if (folder == (files > 0)) return "element wrap 需要文件，或 --dir 目录（二者取一）";
    if (args.Value("match") && !folder) return "--match 只和 --dir 一起用";
    for (const char* other : {"file", "text", "type", "params"})
        if (args.Value(other)) return std::string("--") + other + " 不用于 wrap";
    return {};
}

int RunWrapAction(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    Result<WrapNames> names = ChosenElementNames(data, args);
    if (!names) return Fail(io, kExitRefused, names.Message());
    std::vector<std::string> paths(args.positionals.begin() + 1, args.positionals.end());
    std::vector<SkippedFile> listingSkips;
    if (auto folder = args.Value("dir")) {
        Result<FolderFiles> listed =
            ListFolderFiles(*folder, args.Value("match").value_or(kArticlePatterns));
        if (!listed) return Fail(io, kExitRefused, listed.Message());
        // The folder's files replace the positional list, which CheckWrapAction has already
        // required to be empty.
        paths = std::move(listed->paths);
        listingSkips = std::move(listed->skipped);
    }
    const bool inPlace = args.Switch("in-place").value_or(false);
    // With more than one file each printed result is headed by a "==> path <==" line.
    const bool several = paths.size() > 1;
    BatchWrapReport report = WrapNamesInFiles(
        paths, *names, inPlace,
        [&](const std::string& path, const std::string& text) {
            if (several) io.out << "==> " << path << " <==\n";
            // A newline is added only when the text is non-empty and does not already end with
            // one.
            io.out << text << (text.empty() || text.back() == '\n' ? "" : "\n");
        },
        {}, [] { return InterruptRequested(); });
    // Folder listing skips go first, so they are reported before skips met while wrapping.
    report.skipped.insert(report.skipped.begin(), listingSkips.begin(), listingSkips.end());
    if (!inPlace) {
        // Without --in-place only the skips go to err, one escaped path and reason per line.
        for (const SkippedFile& skipped : report.skipped)
            io.err << EscapedName(skipped.path) << "：" << skipped.reason << "\n";
        return report.skipped.empty() && !report.stopped ? kExitDone : kExitRefused;
    }
    const std::string text = BatchWrapDoneText(report);
    // The summary's first line goes to out and the rest to err; a summary without a newline sends
    // nothing to err.
    const std::size_t firstBreak = text.find('\n');
    io.out << text.substr(0, firstBreak) << "\n";
    if (firstBreak != std::string::npos) io.err << text.substr(firstBreak + 1) << "\n";
    if (report.stopped) io.err << "已中断\n";
    // Any skipped file or an interrupt makes the exit code 1, as in the printing path.
    return report.skipped.empty() && !report.stopped ? kExitDone : kExitRefused;
}

}  // namespace proseloom
