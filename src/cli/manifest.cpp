/*
 * Writes a run's manifest with one JSON line per article, describing its file, title, template and
 * drawn values. Open creates the file with a 1 MiB buffer. Add appends a line and keeps the first
 * write failure instead of returning it. Close flushes, closes and reports that failure. Calls go
 * Open, any number of Add, then Close; the destructor only closes a file that was never closed,
 * without reporting.
 */
#include "cli/manifest.h"

#include <cerrno>
#include <cstring>

#include "cli/json_text.h"

namespace proseloom {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

}  // namespace

std::string ManifestLine(const ArticleRecord& record, const std::string& templateName) {
    std::string line = "{\"file\":" + JsonString(record.path) +
                       ",\"title\":" + JsonString(record.title) +
                       ",\"template\":" + JsonString(templateName) + ",\"draws\":[";
    bool first = true;
    for (const DrawnValue& drawn : record.draws) {
        line += first ? "{\"element\":" : ",{\"element\":";
        first = false;
        line += JsonString(drawn.element);
        // Text elements record the index of the drawn block, and all other types record the drawn
        // value.
        if (drawn.type != ElementType::Text)
            line += ",\"value\":" + JsonString(drawn.value);
        else
            line += ",\"block\":" + std::to_string(drawn.block);
        if (drawn.ranOut) line += ",\"ranOut\":true";
        line += '}';
    }
    return line + "]}";
}

ManifestFile::~ManifestFile() {
    if (m_file) std::fclose(m_file);
}

Status ManifestFile::Open(const std::string& path) {
    m_path = path;
    // The "e" mode flag opens the file close-on-exec, a glibc extension.
    m_file = std::fopen(path.c_str(), "we");
    if (!m_file)
        return Status::Failure("无法写出清单：" + path + "（" + std::strerror(errno) + "）", errno);
    std::setvbuf(m_file, nullptr, _IOFBF, kBufferBytes);
    return {};
}

void ManifestFile::Add(const ArticleRecord& record, const std::vector<std::string>& templateNames) {
    // After the first failure, later lines are skipped, so m_error keeps the first cause.
    if (!m_file || m_failed) return;
    // templateNumber is 1-based; an out-of-range number, including 0, which wraps to a huge index,
    // is written as digits. For example, number 3 with two names gives "3".
    const auto at = static_cast<std::size_t>(record.templateNumber - 1);
    const std::string name =
        at < templateNames.size() ? templateNames[at] : std::to_string(record.templateNumber);
    std::string line = ManifestLine(record, name);
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size()) {
        m_failed = true;
        m_error = errno;
    }
}

Status ManifestFile::Close() {
    if (!m_file) return {};
    // A flush or close error is recorded only when no earlier failure was kept.
    if (std::fflush(m_file) != 0 && !m_failed) {
        m_failed = true;
        m_error = errno;
    }
    if (std::fclose(m_file) != 0 && !m_failed) {
        m_failed = true;
        m_error = errno;
    }
    m_file = nullptr;
    if (!m_failed) return {};
    return Status::Failure("清单没有写完整：" + m_path + "（" + std::strerror(m_error) + "）",
                           m_error);
}

}  // namespace proseloom
