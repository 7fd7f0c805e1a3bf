/*
 * Tests SettingsFile, which reads and writes keys of the section chosen with SetSection in an
 * INI-style file kept in GB18030 with CR LF line ends. Each write saves the whole file, except
 * between BeginBatch and EndBatch. Byte values go to side files in an inibin folder beside it. The
 * tests cover where new keys go and how line breaks and numbers are stored. They also cover files
 * found in UTF-8, UTF-16 or with other line ends, and paths that are read-only, links, folders or
 * unwritable, where failures come back as false and LastError text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/settings/settings_encoding.h"
#include "core/settings/settings_file.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    // Reads the file as raw bytes, so tests can check the encoding on disk.
    std::string FileBytes() const {
        std::ifstream in(m_path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Decodes the bytes as a settings file is read; "<bad>" marks bytes that could not be decoded,
    // so a comparison then fails visibly.
    std::string FileText() const { return DecodeSettingsText(FileBytes()).value_or("<bad>"); }
    void WriteFile(const std::string& bytes) {
        fs::create_directories(m_folder);
        testing::WriteBytes(m_path, bytes);
    }

    // Declared before m_folder and m_path, which are built from its path, so it must be
    // initialised first.
    testing::TempFolder m_temp;
    // Not created here: tests that need it call WriteFile, and the others rely on Open to make it.
    fs::path m_folder = m_temp.Path() / "数据";
    std::string m_path = (m_folder / "澄岫·文句织机.ini").string();
};

TEST_F(SettingsFileTest, MissingFileIsCreatedEmptyAndReadsDefaults) {
    SettingsFile file;
    // The missing file is created empty, and every read then falls back to its default.
    ASSERT_TRUE(file.Open(m_path));
    EXPECT_TRUE(fs::exists(m_path));
    EXPECT_EQ(FileBytes(), "");
    file.SetSection("核心面板");
    EXPECT_EQ(file.ReadTextKey("模板顺序组", "x"), "x");
    EXPECT_EQ(file.ReadNumberKey("模板选中项", 1), 1);
    EXPECT_TRUE(file.ReadBoolKey("选择框删除标题", true));
    EXPECT_EQ(file.ReadBytesKey("编辑框", "d"), "d");
}

TEST_F(SettingsFileTest, NewSectionAndKeysAreLaidOutNewestFirst) {
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("甲节");
    ASSERT_TRUE(file.WriteTextKey("甲", "1"));
    ASSERT_TRUE(file.WriteTextKey("乙", "2"));
    file.SetSection("乙节");
    ASSERT_TRUE(file.WriteTextKey("丙", "3"));
    // Each new key goes to the top of its section and a new section is added at the end, with no
    // line end after the last line.
    EXPECT_EQ(FileText(), "[甲节]\r\n乙=2\r\n甲=1\r\n[乙节]\r\n丙=3");
    // GB18030 on disk: 甲 is D7 D7 in GBK.
    EXPECT_NE(FileBytes().find("\xBC\xD7"), std::string::npos);
}

TEST_F(SettingsFileTest, ExistingKeyIsEditedInPlace) {
    WriteFile(EncodeSettingsText("[甲]\r\nk=old\r\nm=keep\r\n[乙]\r\nk=other\r\n"));
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("甲");
    ASSERT_TRUE(file.WriteTextKey("k", "新的值"));
    ASSERT_TRUE(file.WriteTextKey("m", ""));
    // An edited key keeps its line and the file's closing CR LF, and an empty value is stored and
    // read as empty, not as the default.
    EXPECT_EQ(FileText(), "[甲]\r\nk=新的值\r\nm=\r\n[乙]\r\nk=other\r\n");
    EXPECT_EQ(file.ReadTextKey("m", "default"), "");
}

TEST_F(SettingsFileTest, KeyOfAnotherSectionIsNotFound) {
    WriteFile("[a]\r\nx=1\r\n[b]\r\ny=2");
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("b");
    EXPECT_EQ(file.ReadTextKey("x", "none"), "none");
    // Writing x in section b adds a new key at the top of b and leaves the x of section a alone.
    ASSERT_TRUE(file.WriteTextKey("x", "3"));
    EXPECT_EQ(FileText(), "[a]\r\nx=1\r\n[b]\r\nx=3\r\ny=2");
    file.SetSection("a");
    EXPECT_EQ(file.ReadTextKey("x"), "1");
}

TEST_F(SettingsFileTest, LineBreaksAreMappedAndSurviveReopening) {
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    ASSERT_TRUE(file.WriteTextKey("k", "a\r\nb"));
    // CR LF inside a value is stored as ┊*┊ so the value stays on one line, and reopening maps it
    // back.
    EXPECT_EQ(FileText(), "[s]\r\nk=a┊*┊b");
    SettingsFile again;
    ASSERT_TRUE(again.Open(m_path));
    again.SetSection("s");
    EXPECT_EQ(again.ReadTextKey("k"), "a\r\nb");
}

TEST_F(SettingsFileTest, NumbersAndLogicalValues) {
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    struct Case {
        double value;
        const char* text;
    };
    // Numbers are written in their shortest form, with no trailing .0 and no exponent.
    for (Case c : {Case{1, "1"}, Case{0.5, "0.5"}, Case{-3, "-3"}, Case{123456789, "123456789"}}) {
        ASSERT_TRUE(file.WriteNumberKey("n", c.value));
        EXPECT_EQ(*file.ReadRawKey("s", "n"), c.text);
        EXPECT_EQ(file.ReadNumberKey("n", 99), c.value);
    }
    ASSERT_TRUE(file.WriteTextKey("n", "abc"));
    // Text that is not a number reads as the default for both number and integer reads.
    EXPECT_EQ(file.ReadNumberKey("n", 7), 7);
    EXPECT_EQ(file.ReadIntKey("n", 7), 7);

    ASSERT_TRUE(file.WriteBoolKey("b", true));
    EXPECT_EQ(FileText().find("b=真") != std::string::npos, true);
    EXPECT_TRUE(file.ReadBoolKey("b", false));
    // Only the exact text 真 is true, whatever the default passed in.
    for (const char* other : {"假", "", "true", "1", "真 "}) {
        ASSERT_TRUE(file.WriteTextKey("b", other));
        EXPECT_FALSE(file.ReadBoolKey("b", true)) << other;
    }
}

TEST_F(SettingsFileTest, BytesGoToSideFiles) {
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("核心面板");
    std::string bytes("\x00\x01\xFF raw", 7);
    ASSERT_TRUE(file.WriteBytesKey("按钮插入词组.标记", bytes));
    // The side file is named section-key.ibn inside inibin next to the settings file, which stays
    // empty.
    fs::path side = m_folder / "inibin" / "核心面板-按钮插入词组.标记.ibn";
    ASSERT_TRUE(fs::exists(side));
    EXPECT_EQ(file.ReadBytesKey("按钮插入词组.标记", "d"), bytes);
    EXPECT_EQ(FileBytes(), "");
    // An empty side file reads as the default; names cannot leave the inibin folder.
    ASSERT_TRUE(file.WriteBytesKey("空", ""));
    EXPECT_EQ(file.ReadBytesKey("空", "d"), "d");
    ASSERT_TRUE(file.WriteBytesKey("../../逃逸", "x"));
    EXPECT_EQ(fs::path(file.BytesKeyPath("核心面板", "../../逃逸")).parent_path(),
              m_folder / "inibin");
}

TEST_F(SettingsFileTest, DamagedOrForeignFileStillOpens) {
    // Invalid GB18030 bytes in one value, a UTF-8 section and a stray line ended by LF alone.
    std::string damaged = "[s]\r\nbad=\x81\x20\xFF\r\ngood=ok\nstray\r\n[utf8 \xE4\xB8\xAD]\r\nk=1";
    WriteFile(damaged);
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    // A value that does not decode reads as the default rather than as broken text.
    EXPECT_EQ(file.ReadTextKey("bad", "default"), "default");
    EXPECT_EQ(file.ReadTextKey("good"), "ok");  // a lone LF ends a line as CR LF does
    ASSERT_TRUE(file.WriteTextKey("new", "值"));
    // Bytes that could not be decoded are kept as they were.
    EXPECT_NE(FileBytes().find("bad=\x81\x20\xFF\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, ReplacesFileAtomicallyWithoutLeftovers) {
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    // Twenty writes over k0, k1 and k2 leave the last values i = 18, 19 and 17. k2 lies on top
    // because each new key goes above the earlier ones.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(file.WriteNumberKey("k" + std::to_string(i % 3), i));
    int entries = 0;
    // Counting entries checks that only the settings file is left; no inibin folder appears, since
    // no byte key was written.
    for (auto& entry : fs::directory_iterator(m_folder)) (void)entry, ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file stays behind
    EXPECT_EQ(FileText(), "[s]\r\nk2=17\r\nk1=19\r\nk0=18");
}

TEST_F(SettingsFileTest, BatchWritesTheFileOnceAtTheEnd) {
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    file.BeginBatch();
    ASSERT_TRUE(file.WriteTextKey("a", "1"));
    ASSERT_TRUE(file.WriteTextKey("b", "2"));
    // Inside a batch the file stays untouched while reads already see the new values.
    EXPECT_EQ(FileBytes(), "");
    EXPECT_EQ(file.ReadTextKey("a"), "1");
    ASSERT_TRUE(file.EndBatch());
    EXPECT_EQ(FileText(), "[s]\r\nb=2\r\na=1");
}

TEST_F(SettingsFileTest, UnwritableFolderFailsWithoutCrashing) {
    SettingsFile file;
    // The folder cannot be created under /proc, so Open fails, yet the object stays usable: writes
    // return false and reads give defaults.
    EXPECT_FALSE(file.Open("/proc/no/such/folder/x.ini"));
    file.SetSection("s");
    EXPECT_FALSE(file.WriteTextKey("k", "v"));
    EXPECT_FALSE(file.LastError().empty());
    EXPECT_EQ(file.ReadTextKey("k", "d"), "d");
}

TEST_F(SettingsFileTest, UnusablePathsAreReportedNotThrown) {
    // The settings path itself is made a folder.
    fs::create_directories(m_path);
    SettingsFile file;
    EXPECT_FALSE(file.Open(m_path));
    EXPECT_NE(file.LastError().find("无法打开配置文件：" + m_path), std::string::npos);
    EXPECT_NE(file.LastError().find("文件夹"), std::string::npos) << file.LastError();
    file.SetSection("s");
    EXPECT_FALSE(file.WriteTextKey("k", "v"));
    // The failed Open leaves that folder in place.
    EXPECT_TRUE(fs::is_directory(m_path));
}

TEST_F(SettingsFileTest, SideFileThatIsAFolderReadsAsTheDefault) {
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    // A folder where the side file should be reads as the default and makes a byte write fail with
    // an error naming that path.
    fs::create_directories(file.BytesKeyPath("s", "k"));
    EXPECT_EQ(file.ReadBytesKey("k", "d"), "d");
    EXPECT_FALSE(file.WriteBytesKey("k", "x"));
    EXPECT_NE(file.LastError().find(file.BytesKeyPath("s", "k")), std::string::npos);
}

TEST_F(SettingsFileTest, FileSavedAsUtf8IsReadAndWrittenBackAsGb18030) {
    const std::string utf8 =
        "[核心面板]\r\n模板顺序组=默认模板┊*┊新闻\r\n编辑框生成数=20\r\n[其他]\r\nk=值";
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
        // The file is written both with and without the UTF-8 byte order mark, and both read
        // alike.
        WriteFile(mark + utf8);
        SettingsFile file;
        ASSERT_TRUE(file.Open(m_path));
        file.SetSection("核心面板");
        EXPECT_EQ(file.ReadTextKey("模板顺序组"), "默认模板\r\n新闻");
        EXPECT_EQ(file.ReadIntKey("编辑框生成数"), 20);
        // Saving rewrites the whole file in GB18030 and drops any byte order mark.
        ASSERT_TRUE(file.WriteNumberKey("编辑框生成数", 30));
        // The whole file is GB18030 now: no second section, nothing left in UTF-8.
        EXPECT_EQ(FileBytes(), EncodeSettingsText("[核心面板]\r\n模板顺序组=默认模板┊*┊新闻\r\n"
                                                  "编辑框生成数=30\r\n[其他]\r\nk=值"));
    }
}

TEST_F(SettingsFileTest, FileSavedAsUtf16WithAMarkIsRead) {
    // FF FE marks little-endian UTF-16.
    WriteFile("\xFF\xFE" +
              ConvertCharset("[核心面板]\r\n编辑框生成数=20\r\n", "UTF-8", "UTF-16LE"));
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("核心面板");
    EXPECT_EQ(file.ReadIntKey("编辑框生成数"), 20);
}

TEST_F(SettingsFileTest, ZeroBytesOfADamagedFileDoNotMakeItUtf16) {
    const std::string text = EncodeSettingsText("[核心面板]\r\n编辑框生成数=20\r\n");
    WriteFile(text + std::string(4096, '\0'));  // a block of zeros, as a crash can leave
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("核心面板");
    // Trailing zero bytes must not make the file look like UTF-16, so the GB18030 text before them
    // still reads.
    EXPECT_EQ(file.ReadIntKey("编辑框生成数"), 20);
}

// A file edited by hand with LF (or old CR) line ends reads as one with CR LF, and a save keeps
// every other key and section, writing one form of line end.
TEST_F(SettingsFileTest, LineEndsOfEveryKindReadAlikeAndAreSavedAsCrLf) {
    const std::string text =
        "[核心面板]\r\n编辑框生成数=20\r\n模板顺序组=甲┊*┊乙\r\n[其他]\r\nk=值\r\n";
    for (const std::string& lineEnd : {std::string("\n"), std::string("\r")}) {
        std::string edited = EncodeSettingsText(text);
        // Replaces each CR LF of the encoded text with the chosen line end, stepping past what was
        // put in.
        for (std::size_t at = 0; (at = edited.find("\r\n", at)) != std::string::npos;)
            edited.replace(at, 2, lineEnd), at += lineEnd.size();
        WriteFile(edited);
        SettingsFile file;
        ASSERT_TRUE(file.Open(m_path));
        file.SetSection("核心面板");
        EXPECT_EQ(file.ReadIntKey("编辑框生成数"), 20);
        EXPECT_EQ(file.ReadTextKey("模板顺序组"), "甲\r\n乙");
        ASSERT_TRUE(file.WriteNumberKey("编辑框生成数", 30));
        file.SetSection("其他");
        EXPECT_EQ(file.ReadTextKey("k"), "值");
        // The save writes CR LF everywhere, the untouched section included.
        EXPECT_EQ(FileText(),
                  "[核心面板]\r\n编辑框生成数=30\r\n模板顺序组=甲┊*┊乙\r\n[其他]\r\nk=值\r\n");
    }
}

TEST_F(SettingsFileTest, AReadOnlyFileIsNotSavedOver) {
    WriteFile(EncodeSettingsText("[s]\r\nk=1"));
    // Read-only for owner, group and others, so the save must be refused rather than the file
    // replaced.
    fs::permissions(m_path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    EXPECT_FALSE(file.WriteTextKey("k", "2"));
    EXPECT_EQ(file.LastError(), "配置文件只读，无法保存：" + m_path);
    EXPECT_EQ(FileText(), "[s]\r\nk=1");
    // Neither the content nor the permissions change.
    EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SettingsFileTest, AFileThatIsALinkIsWrittenThroughToItsTarget) {
    const fs::path target = m_temp.Path() / "别处" / "设置.ini";
    fs::create_directories(target.parent_path());
    testing::WriteBytes(target, EncodeSettingsText("[s]\r\nk=1"));
    fs::create_directories(m_folder);
    // The settings path becomes a symbolic link to a file elsewhere.
    fs::create_symlink(target, m_path);
    SettingsFile file;
    ASSERT_TRUE(file.Open(m_path));
    file.SetSection("s");
    ASSERT_TRUE(file.WriteTextKey("k", "2")) << file.LastError();
    // The link itself survives the save, and the target holds the new text.
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(FileText(), "[s]\r\nk=2");

    fs::remove(target);  // a broken link is refused, never replaced by a file
    EXPECT_FALSE(file.WriteTextKey("k", "3"));
    EXPECT_NE(file.LastError().find(m_path), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(m_path));
}

TEST_F(SettingsFileTest, Utf16WithoutAMarkIsReadAndSavedWhole) {
    const std::string text = "[核心面板]\r\n编辑框生成数=20\r\n";
    for (const char* charset : {"UTF-16LE", "UTF-16BE"}) {
        // Without a mark, both byte orders of UTF-16 are recognised.
        WriteFile(ConvertCharset(text, "UTF-8", charset));
        SettingsFile file;
        ASSERT_TRUE(file.Open(m_path));
        file.SetSection("核心面板");
        EXPECT_EQ(file.ReadIntKey("编辑框生成数"), 20) << charset;
        ASSERT_TRUE(file.WriteTextKey("k", "v"));
        // The save converts the whole file to GB18030 and puts the new key at the top of the
        // section.
        EXPECT_EQ(FileBytes(), EncodeSettingsText("[核心面板]\r\nk=v\r\n编辑框生成数=20\r\n"));
    }
}

// UTF-16 that does not decode whole (a cut-off unit, a zero unit) is not guessed at: saving GB18030
// into it would make a file of two encodings, so the save is refused and says why.
TEST_F(SettingsFileTest, Utf16WithoutAMarkThatIsNotWholeRefusesASave) {
    const std::string utf16 = ConvertCharset("[s]\r\nk=1\r\n", "UTF-8", "UTF-16LE");
    // One case ends in a lone extra byte; the other has a zero unit between two copies of the
    // text.
    for (const std::string& bytes : {utf16 + "\x01", utf16 + std::string(2, '\0') + utf16}) {
        WriteFile(bytes);
        SettingsFile file;
        ASSERT_TRUE(file.Open(m_path));
        file.SetSection("s");
        EXPECT_FALSE(file.WriteTextKey("k", "2"));
        EXPECT_NE(file.LastError().find("UTF-16"), std::string::npos) << file.LastError();
        EXPECT_NE(file.LastError().find(m_path), std::string::npos);
        // The file's bytes stay exactly as they were.
        EXPECT_TRUE(FileBytes() == bytes);
    }
}

TEST_F(SettingsFileTest, Gb18030FilesAreKeptByteForByte) {
    // GBK text (写 and 值 alone would pass for UTF-8) and ASCII only: nothing to convert.
    for (const std::string& text : {std::string("[s]\r\nk=写的书"), std::string("[s]\r\nk=v"),
                                    std::string("[s]\r\nk=值"), std::string("[s]\r\n写=值")}) {
        WriteFile(EncodeSettingsText(text));
        SettingsFile file;
        ASSERT_TRUE(file.Open(m_path));
        file.SetSection("s");
        ASSERT_TRUE(file.WriteTextKey("n", "1"));
        // substr(3) drops "[s]", so the expected text is the header, the new key and then the
        // original lines unchanged.
        EXPECT_EQ(FileText(), "[s]\r\nn=1" + text.substr(3));
    }
}

}  // namespace
}  // namespace proseloom
