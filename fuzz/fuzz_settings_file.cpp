// Feeds arbitrary bytes as a settings file: open, read, write a key and open the result again.
// Input: section NUL key NUL file bytes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/settings/settings_file.h"
#include "core/textio/files.h"
#include "core/textio/utf8.h"

namespace {

std::string_view Cut(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return piece;
}

// Names as the program uses them: text without control characters or the file's own marks.
bool Usable(const std::string& name, const char* marks) {
    if (name.empty() || name.find_first_of(marks) != std::string::npos) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return proseloom::RepairedUtf8(name) == name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string section(Cut(rest));
    const std::string key(Cut(rest));
    static const std::string path = "/tmp/proseloom-fuzz-settings-" + std::to_string(::getpid());
    if (!proseloom::WriteFileAtomically(path, rest)) return 0;

    proseloom::SettingsFile settings;
    if (settings.Open(path)) {
        settings.SetSection(section);
        settings.ReadTextKey(key);
        settings.ReadNumberKey(key);
        // A written value must read back as written, whatever the file held before (for the
        // section and key forms the program uses).
        const bool usable = Usable(section, "[]") && Usable(key, "=[]");
        if (settings.WriteTextKey(key, "值") && usable) {
            proseloom::SettingsFile again;
            if (!again.Open(path)) __builtin_trap();
            again.SetSection(section);
            if (again.ReadTextKey(key) != "值") __builtin_trap();
        }
    }
    std::remove(path.c_str());
    return 0;
}
