#pragma once
// Byte-exact access to a Scintilla control's UTF-8 text: positions are byte offsets and no text is
// cut at a NUL.

#include <Qsci/qsciscintillabase.h>

#include <string>
#include <string_view>

namespace proseloom {

// Bytes [start, start + length) of the document, valid until the next change.
inline std::string_view TextRange(const QsciScintillaBase& control, long start, long length) {
    if (length <= 0) return {};
    const auto* bytes = reinterpret_cast<const char*>(
        control.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, length));
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(length)) : std::string_view();
}

// The line's text without its line end.
inline std::string_view LineText(const QsciScintillaBase& control, int line) {
    const long start = control.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = control.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    return TextRange(control, start, end - start);
}

// Replaces bytes [start, end) by text and leaves the caret after it.
inline void ReplaceRange(QsciScintillaBase& control, long start, long end, std::string_view text) {
    control.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
    control.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, text.size(), text.data());
    const long caret = start + static_cast<long>(text.size());
    control.SendScintilla(QsciScintillaBase::SCI_SETSEL, caret, caret);
}

}  // namespace proseloom
