/*
 * Writes each seed's accepted phrases into a file of the collector's folder, named from the seed.
 * Open first closes the file before it and remembers every path opened in the run, so a path that
 * comes back is appended to instead of emptied. Write and Close report their failures through
 * WriteFailure with the path.
 */
#include "core/web/longtail_files.h"

#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

constexpr std::size_t kNameBytes = 255;
constexpr std::string_view kExtension = ".txt";

}  // namespace

std::string LongTailFileName(std::string_view seed) {
    const std::string clean = CleanFileName(seed, false, true);
    // The cut leaves room for the four bytes of ".txt", so the name before the extension is at
    // most 251 bytes.
    return CutToByteLimit(clean, kNameBytes - kExtension.size()) + std::string(kExtension);
}

Status LongTailFiles::Open(std::string_view seed) {
    if (Status closed = Close(); !closed) return closed;
    m_path = m_folder + "/" + LongTailFileName(seed);
    if (!EnsureFolders(m_path)) return WriteFailure(m_path, Status::Failure("无法创建文件夹"));
    const bool again = !m_opened.insert(m_path).second;
    Result<UniqueFd> opened = again ? OpenForAppend(m_path) : CreateFileForWriting(m_path, true);
    if (!opened) return WriteFailure(m_path, opened.GetStatus());
    m_fd = std::move(opened.Value());
    return Status();
}

Status LongTailFiles::Write(std::string_view phrase) {
    if (!m_fd.Valid()) return Status();
    Status written = WriteAll(m_fd.Get(), Utf8ToGb18030(std::string(phrase) + "\r\n"));
    if (written) return written;
    // After a failed write the descriptor is dropped, so later writes for this seed do nothing and
    // only this failure is reported.
    m_fd = UniqueFd();
    return WriteFailure(m_path, written);
}

Status LongTailFiles::Close() {
    if (!m_fd.Valid()) return Status();
    Status closed = m_fd.Close();
    m_fd = UniqueFd();
    return closed.Ok() ? closed : WriteFailure(m_path, closed);
}

}  // namespace proseloom
