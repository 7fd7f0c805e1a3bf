// Times ReadText (detection on) and WriteText on 50 MB of mostly Chinese text in GBK and
// UTF-8, and `iconv` on the same files in the same run. Prints the best of three runs.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/textio/text_files.h"

namespace {

using namespace proseloom;

constexpr std::size_t kTargetBytes = 50u * 1000 * 1000;
constexpr int kRounds = 3;

// The GB2312 hanzi rows, as UTF-8 characters.
std::vector<std::string> ChineseCharacters() {
  std::string gbk;
  for (int lead = 0xB0; lead <= 0xD7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      gbk.push_back(static_cast<char>(lead));
      gbk.push_back(static_cast<char>(trail));
    }
  }
  const std::string utf8 = Gb18030ToUtf8(gbk);
  std::vector<std::string> chars;
  for (std::size_t i = 0; i + 3 <= utf8.size(); i += 3) chars.push_back(utf8.substr(i, 3));
  return chars;
}

// Mostly Chinese: sentences of hanzi with full-width punctuation, some ASCII, CR LF lines.
std::string MakeText(std::size_t bytes, bool asGbk) {
  static const std::vector<std::string> hanzi = ChineseCharacters();
  static const std::vector<std::string> extra = {"，", "。", "、", "abc ", "2026 ", "：", "“", "”"};
  std::mt19937 random(42);
  std::string text;
  text.reserve(bytes + 64);
  std::size_t encoded = 0;
  while (encoded < bytes) {
    const unsigned pick = random() % 100;
    const std::string& piece =
        pick < 88 ? hanzi[random() % hanzi.size()] : (pick < 99 ? extra[random() % extra.size()] : std::string("\r\n"));
    text += piece;
    const bool ascii = static_cast<unsigned char>(piece[0]) < 0x80;
    encoded += ascii ? piece.size() : (asGbk ? 2 : 3);
  }
  return text;
}

double BestSeconds(const std::function<void()>& work) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench failed: %s\n", what);
    std::exit(1);
  }
}

double Iconv(const std::string& from, const std::string& to, const std::string& in,
             const std::string& out) {
  const std::string command = "iconv -f " + from + " -t " + to + " '" + in + "' > '" + out + "'";
  return BestSeconds([&] { Check(std::system(command.c_str()) == 0, "iconv"); });
}

void Row(const char* what, double ours, double iconv) {
  std::printf("%-36s %8.3f s   iconv %8.3f s   ratio %5.2f  (%.0f MB/s)\n", what, ours, iconv,
              ours / iconv, kTargetBytes / 1e6 / ours);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "proseloom-bench-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "temp folder");
  const std::string dir = pattern;
  const std::string gbkFile = dir + "/gbk.txt";
  const std::string utf8File = dir + "/utf8.txt";
  const std::string out = dir + "/out.txt";
  const std::string scratch = dir + "/iconv.txt";

  Check(WriteText(gbkFile, MakeText(kTargetBytes, true), TextEncoding::Gbk).ok, "write gbk");
  const std::string utf8Text = MakeText(kTargetBytes, false);
  Check(WriteFileBytes(utf8File, utf8Text), "write utf8");  // no mark: detection must find it
  std::printf("files: GBK %zu bytes, UTF-8 %zu bytes\n", std::filesystem::file_size(gbkFile),
              std::filesystem::file_size(utf8File));

  ReadTextResult gbk;
  const double readGbk = BestSeconds([&] { gbk = ReadTextFile(gbkFile); });
  Check(gbk.used == TextEncoding::Gbk, "gbk detected");
  const double writeGbk = BestSeconds([&] { Check(WriteText(out, gbk.text, TextEncoding::Gbk).ok, "write"); });
  Check(WriteFileBytes(dir + "/gbk-as-utf8.txt", gbk.text), "decoded copy");

  ReadTextResult utf8;
  const double readUtf8 = BestSeconds([&] { utf8 = ReadTextFile(utf8File); });
  Check(utf8.used == TextEncoding::Utf8, "utf8 detected");
  const double writeUtf8 = BestSeconds([&] { Check(WriteText(out, utf8.text, TextEncoding::Utf8).ok, "write"); });
  const double writeUtf8AsGbk = BestSeconds([&] { Check(WriteText(out, utf8.text, TextEncoding::Gbk).ok, "write"); });

  const double iconvToUtf8 = Iconv("GB18030", "UTF-8", gbkFile, scratch);
  const double iconvToGbk = Iconv("UTF-8", "GB18030", dir + "/gbk-as-utf8.txt", scratch);
  const double iconvUtf8ToGbk = Iconv("UTF-8", "GB18030", utf8File, scratch);
  const double iconvUtf8ToUtf8 = Iconv("UTF-8", "UTF-8", utf8File, scratch);

  std::printf("best of %d runs each\n", kRounds);
  Row("ReadText GBK file (detect)", readGbk, iconvToUtf8);
  Row("WriteText GBK (from that text)", writeGbk, iconvToGbk);
  Row("ReadText UTF-8 file (detect)", readUtf8, iconvUtf8ToUtf8);
  Row("WriteText UTF-8 (mark + copy)", writeUtf8, iconvUtf8ToUtf8);
  Row("WriteText GBK (from UTF-8 file text)", writeUtf8AsGbk, iconvUtf8ToGbk);

  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
