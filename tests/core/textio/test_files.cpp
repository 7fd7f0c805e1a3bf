/*
 * Exercises the low-level file helpers: whole-file reads, a read that reserves room ahead of the
 * bytes, atomic replacement, exclusive or replacing creation, opening for append, the move-only
 * UniqueFd, the stream wrappers, and the ReadFailure and WriteFailure messages. Every case works
 * inside a TempFolder, so the files, FIFOs and links it makes go away with it. Failures are
 * checked through the Status or Result each call returns: its truth value, its error number and,
 * where the wording matters, the whole message.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/textio/files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// Returns the file's bytes on success and otherwise its failure message inside angle brackets, so
// one string comparison can expect either content or a reason.
std::string Content(const std::string& path) {
    Result<std::string> bytes = ReadWholeFile(path);
    return bytes ? *bytes : "<" + bytes.Message() + ">";
}

TEST(ReadWholeFile, ReadsBytesAndRefusesWhatIsNotARegularFile) {
    testing::TempFolder dir;
    // The explicit length 9 (two three-byte characters, the zero byte, CR and LF) keeps the
    // embedded zero, which the C-string constructor would stop at; the read must hand back all
    // nine bytes.
    testing::WriteBytes(dir.File("a"), std::string("中\0文\r\n", 9));
    EXPECT_EQ(Content(dir.File("a")), std::string("中\0文\r\n", 9));
    testing::WriteBytes(dir.File("empty"), "");
    EXPECT_EQ(Content(dir.File("empty")), "");

    const Result<std::string> missing = ReadWholeFile(dir.File("missing"));
    EXPECT_FALSE(missing);
    // A missing file fails with ENOENT kept in the status, not only a message.
    EXPECT_EQ(missing.GetStatus().ErrorNumber(), ENOENT);
    EXPECT_EQ(Content(dir.Path().string()), "<该路径是一个文件夹>");
    // A FIFO without a writer must not block the read.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(Content(dir.File("fifo")), "<该路径不是普通文件>");
}

TEST(ReadWholeFile, LeavesTheAskedRoomInFront) {
    testing::TempFolder dir;
    testing::WriteBytes(dir.File("a"), "abcd");
    std::size_t room = 0;
    // The callback gets the file size and returns the room wanted in front: for 4 bytes it asks 4
    // * 2 = 8, so room comes back as 8 and the content starts at offset 8.
    const Result<std::string> bytes = ReadWholeFile(
        dir.File("a"), [](std::size_t size) { return size * 2; }, room);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(room, 8u);
    EXPECT_EQ(bytes->substr(room), "abcd");
}

TEST(WriteFileAtomically, ReplacesContentAndLeavesNoTemporary) {
    testing::TempFolder dir;
    const std::string path = dir.File("设置.ini");
    ASSERT_TRUE(WriteFileAtomically(path, "旧"));
    ASSERT_TRUE(WriteFileAtomically(path, "新内容"));
    EXPECT_EQ(Content(path), "新内容");
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(Content(path), "");
    // Exactly one entry, the target, shows that none of the three writes, the empty one included,
    // left a temporary behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically, AFailedReplaceKeepsTheOldFileAndSaysWhy) {
    testing::TempFolder dir;
    const std::string path = dir.File("a");
    ASSERT_TRUE(WriteFileAtomically(path, "旧"));
    // A folder in the way of the temporary: the write cannot start.
    fs::create_directory(path + ".tmp" + std::to_string(::getpid()));
    const Status status = WriteFileAtomically(path, "新");
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.Message().empty());
    EXPECT_EQ(Content(path), "旧");
    // The target is a folder: the rename fails and the temporary goes away.
    fs::remove(path + ".tmp" + std::to_string(::getpid()));
    fs::create_directory(dir.File("folder"));
    fs::create_directory(dir.File("folder/x"));
    EXPECT_FALSE(WriteFileAtomically(dir.File("folder"), "新"));
    EXPECT_FALSE(fs::exists(dir.File("folder") + ".tmp" + std::to_string(::getpid())));
    // A missing folder is no place to write.
    EXPECT_FALSE(WriteFileAtomically(dir.File("none/a"), "新"));
}

TEST(FileFailures, NameThePathShownAndTheReason) {
    const Status denied =
        WriteFailure("/ro/a\nb.txt", Status::Failure("Permission denied", EACCES));
    // The newline in the path is shown escaped as backslash-n, the system text follows the path in
    // full-width parentheses, and the error number passes through unchanged.
    EXPECT_EQ(denied.Message(), "无法写入文件：/ro/a\\nb.txt（Permission denied）");
    EXPECT_EQ(denied.ErrorNumber(), EACCES);
    // For ENOENT the program's own wording replaces the system text.
    EXPECT_EQ(ReadFailure("x", Status::Failure("No such file or directory", ENOENT)).Message(),
              "无法读取文件：x（文件不存在）");
}

TEST(CreateFileForWriting, ExclusiveRefusesAnExistingNameAndLinks) {
    testing::TempFolder dir;
    const std::string path = dir.File("文章.htm");
    {
        Result<UniqueFd> file = CreateFileForWriting(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(WriteAll(file->Get(), "一"));
        ASSERT_TRUE(file->Close());
        EXPECT_FALSE(file->Valid());
    }
    const Result<UniqueFd> again = CreateFileForWriting(path);
    EXPECT_FALSE(again);
    // Without the second argument creation is exclusive, so an existing name fails with EEXIST and
    // its content stays.
    EXPECT_EQ(again.GetStatus().ErrorNumber(), EEXIST);
    EXPECT_EQ(Content(path), "一");

    Result<UniqueFd> replaced = CreateFileForWriting(path, true);
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(WriteAll(replaced->Get(), "二"));
    ASSERT_TRUE(replaced->Close());
    EXPECT_EQ(Content(path), "二");

    fs::create_symlink(path, dir.File("link"));
    // Even in replacing mode a symbolic link at the path is refused with ELOOP, and the file it
    // points to keeps its content.
    EXPECT_EQ(CreateFileForWriting(dir.File("link"), true).GetStatus().ErrorNumber(), ELOOP);
    EXPECT_EQ(Content(path), "二");
}

TEST(OpenForAppend, AppendsAndTruncatesOnlyAnExistingFile) {
    testing::TempFolder dir;
    const std::string path = dir.File("累加.txt");
    for (const char* piece : {"甲", "乙"}) {
        Result<UniqueFd> file = OpenForAppend(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(WriteAll(file->Get(), piece));
    }
    EXPECT_EQ(Content(path), "甲乙");
    // The returned handle is dropped at the end of this statement; true truncates the existing
    // file to zero bytes.
    ASSERT_TRUE(OpenForAppend(path, true));
    EXPECT_EQ(Content(path), "");
    // Truncating mode does not create: a missing name fails and stays missing.
    EXPECT_FALSE(OpenForAppend(dir.File("missing"), true));
    EXPECT_FALSE(fs::exists(dir.File("missing")));
}

TEST(UniqueFd, ClosesOnceWhenMovedAndDestroyed) {
    testing::TempFolder dir;
    testing::WriteBytes(dir.File("a"), "x");
    Result<UniqueFd> opened = OpenForAppend(dir.File("a"));
    ASSERT_TRUE(opened);
    // Value on an rvalue Result moves the descriptor out; after the next move, first must be
    // invalid while second holds the same number.
    UniqueFd first = std::move(opened).Value();
    const int fd = first.Get();
    UniqueFd second = std::move(first);
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Get(), fd);
    // Assigning an empty UniqueFd closes the descriptor second held, which fcntl then reports as
    // no longer open.
    second = UniqueFd();
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed by the assignment
}

TEST(Streams, OpenWriteAndCloseReportFailure) {
    testing::TempFolder dir;
    // The mode string is as for fopen, and CloseStream reports whether the close succeeded.
    Result<UniqueStream> stream = OpenStream(dir.File("a"), "wb");
    ASSERT_TRUE(stream);
    std::fputs("文字", stream->get());
    EXPECT_TRUE(CloseStream(*stream));
    EXPECT_EQ(Content(dir.File("a")), "文字");
    // A missing parent folder comes back as ENOENT in the status.
    EXPECT_EQ(OpenStream(dir.File("none/a"), "wb").GetStatus().ErrorNumber(), ENOENT);
}

}  // namespace
}  // namespace proseloom
