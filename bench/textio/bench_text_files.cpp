// Times ReadText (detection on) and WriteText on 50 MB of mostly Chinese text in GBK, UTF-8
// and UTF-16, and `iconv` on the same files in the same run. Prints the best of five runs.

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

// Bytes are counted in the target encoding, not in the UTF-8 string that MakeText returns.
constexpr std::size_t kTargetBytes = 50u * 1000 * 1000;
constexpr int kRounds = 5;

// The GB2312 hanzi rows, as UTF-8 characters.
std::vector<std::string> ChineseCharacters() {
    std::string gbk;
    // 40 lead bytes times 94 trail bytes give 3,760 two-byte codes, all decoded in one call.
    for (int lead = 0xB0; lead <= 0xD7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            gbk.push_back(static_cast<char>(lead));
            gbk.push_back(static_cast<char>(trail));
        }
    }
    const std::string utf8 = Gb18030ToUtf8(gbk);
    std::vector<std::string> chars;
    // Slices the decoded text every three bytes, relying on each of these characters taking three
    // bytes in UTF-8. A shorter tail is dropped.
    for (std::size_t i = 0; i + 3 <= utf8.size(); i += 3) chars.push_back(utf8.substr(i, 3));
    return chars;
}

// Mostly Chinese: sentences of hanzi with full-width punctuation, some ASCII, CR LF lines.
std::string MakeText(std::size_t bytes, bool asGbk) {
    static const std::vector<std::string> hanzi = ChineseCharacters();
    static const std::vector<std::string> extra = {"，",    "。", "、", "abc ",
                                                   "2026 ", "：", "“",  "”"};
    // With a fixed seed, both calls draw the same pieces in the same order and only stop at
    // different points. The UTF-8 text is therefore a prefix of the text written as GBK.
    std::mt19937 random(42);
    std::string text;
    text.reserve(bytes + 64);
    std::size_t encoded = 0;
    while (encoded < bytes) {
        // Of every 100 pieces, 88 are hanzi, 11 are punctuation or ASCII, and 1 is a CR LF.
        const unsigned pick = random() % 100;
        const std::string& piece =
            pick < 88 ? hanzi[random() % hanzi.size()]
                      : (pick < 99 ? extra[random() % extra.size()] : std::string("\r\n"));
        text += piece;
        const bool ascii = static_cast<unsigned char>(piece[0]) < 0x80;
        // Counts bytes as the target encoding stores them: ASCII pieces at their own size, and any
        // other piece as 2 bytes in GBK or 3 in UTF-8. For example, 。 counts 2 for GBK and 3 for
        // UTF-8.
        encoded += ascii ? piece.size() : (asGbk ? 2 : 3);
    }
    return text;
}

// Wall time of a single call on the steady clock, in seconds.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Any failed step ends the bench with status 1 and a message, so no later row runs on bad data.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench failed: %s\n", what);
        std::exit(1);
    }
}

std::function<void()> Iconv(const std::string& from, const std::string& to, const std::string& in,
                            const std::string& out) {
    // Paths are wrapped in single quotes for the shell. from and to go in unquoted, which lets a
    // caller add a flag after the encoding.
    const std::string command = "iconv -f " + from + " -t " + to + " '" + in + "' > '" + out + "'";
    return [command] { Check(std::system(command.c_str()) == 0, "iconv"); };
}

// Runs ours and iconv in turn so both see the same load on a shared machine; best of each.
void Row(const char* what, const std::function<void()>& ours, const std::function<void()>& iconv) {
    // 1e9 seconds exceeds any real time, so the first round always sets the best.
    double bestOurs = 1e9;
    double bestIconv = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestOurs = std::min(bestOurs, Seconds(ours));
        bestIconv = std::min(bestIconv, Seconds(iconv));
    }
    // A ratio above 1 means ours took longer than iconv.
    std::printf("%-38s %7.3f s   iconv %7.3f s   ratio %5.2f\n", what, bestOurs, bestIconv,
                bestOurs / bestIconv);
}

}  // namespace

int main() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "proseloom-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern names the folder it made.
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

    const std::string gbkAsUtf8 = dir + "/gbk-as-utf8.txt";
    // This is the GBK file decoded to UTF-8, so the iconv side of the GBK write row starts from
    // the same text that ours writes.
    Check(WriteFileBytes(gbkAsUtf8, ReadTextFile(gbkFile).text), "decoded copy");
    const std::string utf8AsGbk = dir + "/utf8-as-gbk.txt";
    // This is the UTF-8 text encoded as GBK; the next ReadText row reads it back.
    Check(WriteText(utf8AsGbk, utf8Text, TextEncoding::Gbk).ok, "encoded copy");

    std::printf("best of %d runs each, ours and iconv taking turns\n", kRounds);
    ReadTextResult read;
    Row(
        "ReadText GBK file (GB18030 -> UTF-8)", [&] { read = ReadTextFile(gbkFile); },
        Iconv("GB18030", "UTF-8", gbkFile, scratch));
    // Decoding grows the text because two-byte GBK hanzi become three bytes in UTF-8. A 50 MB file
    // therefore yields more than kTargetBytes.
    Check(read.used == TextEncoding::Gbk && read.text.size() > kTargetBytes, "gbk detected");
    Row(
        "WriteText GBK (UTF-8 -> GB18030)",
        [&] { Check(WriteText(out, read.text, TextEncoding::Gbk).ok, "write"); },
        Iconv("UTF-8", "GB18030", gbkAsUtf8, scratch));

    Row(
        "ReadText UTF-8 file (GB18030 -> UTF-8)", [&] { read = ReadTextFile(utf8AsGbk); },
        Iconv("GB18030", "UTF-8", utf8AsGbk, scratch));
    Row(
        "ReadText UTF-8 file (detect, no mark)", [&] { read = ReadTextFile(utf8File); },
        Iconv("UTF-8", "UTF-8", utf8File, scratch));
    Check(read.used == TextEncoding::Utf8 && read.text.size() == utf8Text.size(), "utf8 detected");
    Row(
        "WriteText GBK (UTF-8 -> GB18030)",
        [&] { Check(WriteText(out, read.text, TextEncoding::Gbk).ok, "write"); },
        Iconv("UTF-8", "GB18030", utf8File, scratch));
    Row(
        "WriteText UTF-8 (mark + text)",
        [&] { Check(WriteText(out, read.text, TextEncoding::Utf8).ok, "write"); },
        Iconv("UTF-8", "UTF-8", utf8File, scratch));

    // Detection of the less common cases: one stray byte in UTF-8, UTF-16 without a mark.
    std::string damaged = utf8Text;
    // Puts 0xFF, which never occurs in UTF-8, just before the first CR LF past the middle. The
    // byte then sits between whole characters and the rest stays valid.
    damaged.insert(damaged.find("\r\n", damaged.size() / 2), 1, '\xFF');
    const std::string damagedFile = dir + "/utf8-damaged.txt";
    Check(WriteFileBytes(damagedFile, damaged), "write damaged");
    Row(
        "ReadText UTF-8 with a stray byte", [&] { read = ReadTextFile(damagedFile); },
        Iconv("UTF-8", "UTF-8 -c", damagedFile, scratch));
    Check(read.used == TextEncoding::Utf8, "damaged utf8 detected");
    const std::string utf16File = dir + "/utf16.txt";
    // The path is empty and only the returned bytes are used. Their first two bytes, the mark, are
    // cut off so that detection has to work without it.
    const std::string utf16 = WriteText({}, utf8Text, TextEncoding::Utf16Le).bytes.substr(2);
    Check(WriteFileBytes(utf16File, utf16), "write utf16");
    Row(
        "ReadText UTF-16LE (detect, no mark)", [&] { read = ReadTextFile(utf16File); },
        Iconv("UTF-16LE", "UTF-8", utf16File, scratch));
    // Comparing with utf8Text checks the whole round trip, not just the detected encoding.
    Check(read.used == TextEncoding::Utf16Le && read.text == utf8Text, "utf16 detected");

    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing at the end of a finished run.
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
