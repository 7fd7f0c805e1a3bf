// Address preparation of the fetch and the two address helpers of the web tools.

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"
#include "core/textio/web_text.h"
#include "core/web/fetch.h"

namespace proseloom {
namespace {

// Matches bytes 0x00 to 0x20, which covers the control characters and space, plus DEL. Bytes of
// 0x80 and up never match, so UTF-8 text is untouched.
bool IsSpaceOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpaceOrControl(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpaceOrControl(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// Length of a leading "scheme://" (0 when the address has none).
std::size_t SchemeLength(std::string_view address) {
    std::size_t i = 0;
    while (i < address.size() && IsSchemeChar(address[i])) ++i;
    if (i == 0 || address.substr(i, 3) != "://") return 0;
    return i + 3;
}

// Spaces, control characters and bytes above ASCII after the host become %XX, so that libcurl
// takes the address as a browser would send it.
std::string EncodeAfterHost(std::string_view address, std::size_t hostStart) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t pathStart = address.find_first_of("/?", hostStart);
    if (pathStart == std::string_view::npos) pathStart = address.size();
    std::string out(address.substr(0, pathStart));
    for (std::size_t i = pathStart; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        // Each byte is encoded on its own, so a two-byte UTF-8 character becomes two %XX groups.
        // Existing "%" signs and all other ASCII stay as they are.
        if (IsSpaceOrControl(c) || c >= 0x80) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

}  // namespace

std::string PrepareAddress(std::string_view address, FetchTransport) {
    // The fragment is cut before trimming, so spaces in front of the "#" are trimmed as well.
    address = Trimmed(address.substr(0, address.find('#')));
    if (address.empty()) return {};
    std::string full;
    const std::size_t schemeLength = SchemeLength(address);
    if (schemeLength == 0) {
        full = "http://" + std::string(address);
    } else {
        const std::string scheme = AsciiLowerCopy(address.substr(0, schemeLength));
        if (scheme != "http://" && scheme != "https://") return {};
        full = scheme + std::string(address.substr(schemeLength));
    }
    const std::size_t hostStart = full.find("://") + 3;
    if (hostStart >= full.size() || full[hostStart] == '/') return {};
    return EncodeAfterHost(full, hostStart);
}

std::string PercentEncode(std::string_view text, bool asUtf8, bool keepQuerySeparators) {
    std::string encoded = UrlEncode(text, asUtf8, keepQuerySeparators);
    // On the UTF-8 path, every "%00" is removed from UrlEncode's output.
    return asUtf8 ? ReplaceAll(encoded, "%00", "") : encoded;
}

std::string HostOfAddress(std::string_view address) {
    const std::size_t slashes = address.find("//");
    // Without "//" the host starts at the beginning, so "h/a" gives "h". The scheme is looked up
    // separately as "://" below.
    const std::size_t hostStart = slashes == std::string_view::npos ? 0 : slashes + 2;
    const std::size_t hostEnd = address.find('/', hostStart);
    std::string host(address.substr(hostStart, hostEnd == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : hostEnd - hostStart));
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) return host;
    return std::string(address.substr(0, schemeEnd + 3)) + host;
}

std::optional<FetchTransport> TransportByName(std::string_view name) {
    // Names are matched exactly, with case.
    if (name == "request") return FetchTransport::RequestObject;
    if (name == "worker") return FetchTransport::Worker;
    if (name == "xml") return FetchTransport::XmlRequest;
    return std::nullopt;
}

}  // namespace proseloom
