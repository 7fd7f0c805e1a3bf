#include "temp_folder.h"
#include "core/engine/article_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/textio/text_files.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class ArticleOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_tmp.Path().empty());
    m_dir = m_tmp.Path().string() + "/";
  }

  // Folder settings prepared for a run into `sub` below the temporary folder.
  OutputSettings FolderSettings(DuplicateMode duplicates, const std::string& sub = "out") {
    OutputSettings settings;
    settings.path = m_dir + sub;
    settings.duplicateMode = duplicates;
    return settings;
  }

  std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(folder)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempFolder m_tmp;
  std::string m_dir;
};

TEST_F(ArticleOutputTest, PrepareNormalisesExtensionAndFolder) {
  const struct {
    std::string extension;
    std::string expected;
  } cases[] = {{"", ".htm"}, {"txt", ".txt"}, {".html", ".html"}};
  for (const auto& c : cases) {
    OutputSettings settings;
    settings.path = m_dir + "a";
    settings.extension = c.extension;
    OutputRun run;
    EXPECT_TRUE(PrepareOutput(settings, run, false).ok);
    EXPECT_EQ(settings.extension, c.expected);
    EXPECT_EQ(settings.path, m_dir + "a/");
  }
}

TEST_F(ArticleOutputTest, DefaultSavePathIsInTheHomeFolder) {
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  setenv("HOME", m_dir.c_str(), 1);
  EXPECT_EQ(OutputSettings{}.path, m_dir + "原创文章/");
  setenv("HOME", saved.c_str(), 1);
}

TEST_F(ArticleOutputTest, PrepareRefusesWithMessagesOnlyWhenGenerating) {
  const std::string siteMessage =
      "当前设置了生成到递变站群，但主界面的递变路径中没有引用星号*，星号代表了递变序号！"
      "你还可以引用<标题>";
  const struct {
    OutputMode mode;
    std::string path;
    std::string message;
  } cases[] = {
      {OutputMode::SingleFile, m_dir + "missing/all.txt", "累加文件路径无法写出！"},
      {OutputMode::SiteGroup, m_dir + "site/<标题>.html", siteMessage},
  };
  for (const auto& c : cases) {
    OutputSettings settings;
    settings.mode = c.mode;
    settings.path = c.path;
    OutputRun run;
    const OutputCheck generating = PrepareOutput(settings, run, false);
    EXPECT_FALSE(generating.ok);
    EXPECT_EQ(generating.message, c.message);
    OutputRun previewRun;
    EXPECT_TRUE(PrepareOutput(settings, previewRun, true).ok);
    EXPECT_FALSE(previewRun.appendFile);
  }
  EXPECT_FALSE(fs::exists(m_dir + "missing"));
}

TEST_F(ArticleOutputTest, DuplicateTitlesFollowTheDuplicateMode) {
  const struct {
    DuplicateMode mode;
    std::vector<bool> results;
    std::vector<std::string> files;
    std::string firstContent;
  } cases[] = {
      {DuplicateMode::Skip, {true, false, false}, {"天气.htm"}, "一"},
      {DuplicateMode::Rename, {true, true, true}, {"天气.htm", "天气1.htm", "天气2.htm"}, "一"},
      {DuplicateMode::Overwrite, {true, true, true}, {"天气.htm"}, "三"},
  };
  int round = 0;
  for (const auto& c : cases) {
    const std::string sub = "dup" + std::to_string(round++);
    OutputSettings settings = FolderSettings(c.mode, sub);
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    const char* articles[] = {"一", "二", "三"};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(WriteArticle(settings, run, "天气", articles[i], 0), c.results[i]) << sub << i;
    EXPECT_EQ(FileNames(settings.path), c.files);
    EXPECT_EQ(ReadBytes(settings.path + "天气.htm"), Utf8ToGb18030(c.firstContent));
  }
}

// Anything standing at a name takes it: a folder, or a link that points nowhere.
TEST_F(ArticleOutputTest, NamesTakenByFoldersAndLinksAreDuplicates) {
  for (DuplicateMode mode : {DuplicateMode::Skip, DuplicateMode::Rename}) {
    OutputSettings settings = FolderSettings(mode, "taken" + std::to_string(static_cast<int>(mode)));
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    fs::create_directories(fs::path(settings.path + "天气.htm"));
    fs::create_symlink(fs::path(m_dir + "nowhere"), fs::path(settings.path + "天气1.htm"));
    EXPECT_EQ(WriteArticle(settings, run, "天气", "x", 0), mode == DuplicateMode::Rename);
    EXPECT_EQ(fs::exists(fs::path(settings.path + "天气2.htm")), mode == DuplicateMode::Rename);
    EXPECT_FALSE(fs::exists(fs::path(m_dir + "nowhere")));
  }
}

TEST_F(ArticleOutputTest, FileNamesFromAwkwardTitles) {
  OutputSettings settings = FolderSettings(DuplicateMode::Rename);
  OutputRun run;
  ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
  EXPECT_TRUE(WriteArticle(settings, run, "a/b:c*d?e|f<g>h\\i\"j", "x", 0));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(WriteArticle(settings, run, "", "x", 0));
  const std::vector<std::string> expected = {".htm", "1.htm", "2.htm",
                                             "a／b：c＊d？e｜f＜g＞h＼ij.htm"};
  EXPECT_EQ(FileNames(settings.path), expected);
}

TEST_F(ArticleOutputTest, EncodingsOfFolderFiles) {
  const std::string article = "天气好\r\nabc";
  const std::string utf16 = ConvertCharset(article, "UTF-8", "UTF-16LE");
  const struct {
    TextEncoding encoding;
    std::string bytes;
  } cases[] = {
      {TextEncoding::Gbk, Utf8ToGb18030(article)},
      {TextEncoding::Utf8, "\xEF\xBB\xBF" + article},
      {TextEncoding::Utf16Le, "\xFF\xFE" + utf16},
  };
  for (const auto& c : cases) {
    OutputSettings settings = FolderSettings(DuplicateMode::Overwrite);
    settings.encoding = c.encoding;
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    ASSERT_TRUE(WriteArticle(settings, run, "t", article, 0));
    EXPECT_EQ(ReadBytes(settings.path + "t.htm"), c.bytes);
  }
}

TEST_F(ArticleOutputTest, SingleFileAccumulatesGbkWhateverTheEncoding) {
  const std::string path = m_dir + "all.txt";
  std::ofstream(path) << "old content";
  OutputSettings settings;
  settings.mode = OutputMode::SingleFile;
  settings.encoding = TextEncoding::Utf8;
  settings.path = path;
  OutputRun run;
  ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
  EXPECT_EQ(ReadBytes(path), "old content");  // kept until the run really starts
  ASSERT_TRUE(EmptyAccumulateFile(run));
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_TRUE(WriteArticle(settings, run, "标题", "第一篇", 0));
  EXPECT_TRUE(WriteArticle(settings, run, "标题", "第二篇", 0));
  CloseOutput(run);
  EXPECT_EQ(ReadBytes(path), Utf8ToGb18030("第一篇第二篇"));
  EXPECT_FALSE(WriteArticle(settings, run, "标题", "closed", 0));
}

// Emptying must not need a truncatable file: a device such as /dev/null takes the articles too.
TEST_F(ArticleOutputTest, AccumulateFileMayBeADevice) {
  OutputSettings settings;
  settings.mode = OutputMode::SingleFile;
  settings.path = "/dev/null";
  OutputRun run;
  ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
  EXPECT_TRUE(EmptyAccumulateFile(run));
  EXPECT_TRUE(WriteArticle(settings, run, "标题", "正文", 0));
  CloseOutput(run);
}

TEST_F(ArticleOutputTest, SiteGroupPathsCountUp) {
  const struct {
    bool letters;
    int start;
    std::vector<std::string> folders;
  } cases[] = {
      {true, 1, {"siteA", "siteB", "siteC"}},
      {false, 1, {"site1", "site2", "site3"}},
      {true, 26, {"siteZ", "siteAA", "siteAB"}},
  };
  for (const auto& c : cases) {
    OutputSettings settings;
    settings.mode = OutputMode::SiteGroup;
    settings.counterLetters = c.letters;
    settings.counterStart = c.start;
    settings.encoding = TextEncoding::Utf8;
    settings.path = m_dir + "g/site*/<标题>.html";
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    const char* titles[] = {"甲", "乙", "丙"};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(WriteArticle(settings, run, titles[i], "正文", 0));
      const std::string file = m_dir + "g/" + c.folders[i] + "/" + titles[i] + ".html";
      EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF正文") << file;
    }
    fs::remove_all(m_dir + "g");
  }
}

TEST_F(ArticleOutputTest, MultiFolderIndexWritesIntoNumberedSubFolder) {
  OutputSettings settings = FolderSettings(DuplicateMode::Skip);
  OutputRun run;
  ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
  EXPECT_TRUE(WriteArticle(settings, run, "天气", "x", 3));
  EXPECT_TRUE(WriteArticle(settings, run, "天气", "x", 4));
  EXPECT_TRUE(fs::exists(fs::path(settings.path + "3/天气.htm")));
  EXPECT_TRUE(fs::exists(fs::path(settings.path + "4/天气.htm")));
  // A save folder removed during the run is made again.
  fs::remove_all(settings.path);
  EXPECT_TRUE(WriteArticle(settings, run, "天气", "x", 3));
  EXPECT_TRUE(fs::exists(fs::path(settings.path + "3/天气.htm")));
}

// A 200-character title is allowed, but only 85 Chinese characters fit a file name.
TEST_F(ArticleOutputTest, LongTitlesAreCutToFitAFileName) {
  const std::string title = Repeat("长", 200);
  const std::string article = title + "\r\n正文";
  OutputSettings settings = FolderSettings(DuplicateMode::Rename);
  OutputRun run;
  ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(WriteArticle(settings, run, title, article, 0));
  const std::vector<std::string> names = FileNames(settings.path);
  ASSERT_EQ(names.size(), 12u);
  for (const std::string& name : names) {
    EXPECT_LE(name.size(), kMaxFileNameBytes);
    EXPECT_GT(name.size(), kMaxFileNameBytes - 8);
    EXPECT_EQ(ReadBytes(settings.path + name), Utf8ToGb18030(article));
  }
  EXPECT_EQ(names.front(), Repeat("长", 83) + ".htm");
  EXPECT_EQ(names.back(), Repeat("长", 83) + "9.htm");

  OutputSettings site;
  site.mode = OutputMode::SiteGroup;
  site.path = m_dir + "s*/前缀<标题>.txt";
  OutputRun siteRun;
  ASSERT_TRUE(PrepareOutput(site, siteRun, false).ok);
  ASSERT_TRUE(WriteArticle(site, siteRun, title, article, 0));
  EXPECT_EQ(FileNames(m_dir + "s1"), std::vector<std::string>{"前缀" + Repeat("长", 81) + ".txt"});
}

TEST_F(ArticleOutputTest, NextFreePathCountsUp) {
  const std::string base = m_dir + "天气.htm";
  EXPECT_EQ(NextFreePath(base), base);
  std::ofstream(fs::path(base)) << "x";
  std::ofstream(fs::path(m_dir + "天气1.htm")) << "x";
  EXPECT_EQ(NextFreePath(base), m_dir + "天气2.htm");
  std::ofstream(fs::path(m_dir + "readme")) << "x";
  EXPECT_EQ(NextFreePath(m_dir + "readme"), m_dir + "readme1");
}

TEST_F(ArticleOutputTest, DeleteOutputByMode) {
  OutputSettings folder = FolderSettings(DuplicateMode::Skip);
  fs::create_directories(folder.path + "/sub");
  std::ofstream(folder.path + "/sub/a.htm") << "x";
  EXPECT_EQ(DeleteOutputQuestion(folder), "确定要删除目录吗\r\n\r\n" + folder.path);
  EXPECT_TRUE(DeleteOutput(folder));
  EXPECT_FALSE(fs::exists(folder.path));
  EXPECT_FALSE(DeleteOutput(folder));

  OutputSettings file;
  file.mode = OutputMode::SingleFile;
  file.path = m_dir + "all.txt";
  std::ofstream(file.path) << "x";
  EXPECT_EQ(DeleteOutputQuestion(file), "确定要删除文件吗\r\n\r\n" + file.path);
  EXPECT_TRUE(DeleteOutput(file));
  EXPECT_FALSE(fs::exists(file.path));

  OutputSettings site;
  site.mode = OutputMode::SiteGroup;
  site.path = m_dir;
  EXPECT_EQ(DeleteOutputQuestion(site), "");
  EXPECT_FALSE(DeleteOutput(site));
  EXPECT_TRUE(fs::exists(m_dir));

  for (const char* refused : {"", "/", "//", "/."}) {
    OutputSettings root;
    root.path = refused;
    EXPECT_FALSE(DeleteOutput(root)) << refused;
  }
}

TEST(SiteGroupBaseFolderTest, FolderBeforeTheFirstStar) {
  const struct {
    std::string pattern;
    std::string folder;
  } cases[] = {{"/srv/www/site*/<标题>.html", "/srv/www"},
               {"/srv/a*/b*/x.html", "/srv"},
               {"/site*/x", "/"},
               {"site*", ""},
               {"/srv/www/x.html", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(SiteGroupBaseFolder(c.pattern), c.folder) << c.pattern;
    OutputSettings site;
    site.mode = OutputMode::SiteGroup;
    site.path = c.pattern;
    EXPECT_EQ(OutputLocationToShow(site), c.folder);
  }
  OutputSettings file;
  file.mode = OutputMode::SingleFile;
  file.path = "/srv/all.txt";
  EXPECT_EQ(OutputLocationToShow(file), "/srv/all.txt");
}

}  // namespace
}  // namespace proseloom
