#include "core/settings/settings_encoding.h"

#include <unicode/ucnv.h>

namespace proseloom {

namespace {

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string EncodeSettingsText(const std::string& utf8) {
    if (IsAscii(utf8)) return utf8;
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = ucnv_convert("gb18030", "utf-8", nullptr, 0, utf8.data(),
                                  static_cast<int32_t>(utf8.size()), &status);
    std::string out(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    ucnv_convert("gb18030", "utf-8", out.data(), needed, utf8.data(),
                 static_cast<int32_t>(utf8.size()), &status);
    return U_SUCCESS(status) ? out : std::string();
}

std::optional<std::string> DecodeSettingsText(const std::string& bytes) {
    if (IsAscii(bytes)) return bytes;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("gb18030", &status);
    if (U_FAILURE(status)) return std::nullopt;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string wide(bytes.size() + 1, u'\0');
    int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()),
                                   bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return std::nullopt;
    wide.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    UConverter* utf8 = ucnv_open("utf-8", &status);
    std::string out(wide.size() * 3 + 1, '\0');
    int32_t written = ucnv_fromUChars(utf8, out.data(), static_cast<int32_t>(out.size()),
                                      wide.data(), length, &status);
    ucnv_close(utf8);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

}  // namespace proseloom
