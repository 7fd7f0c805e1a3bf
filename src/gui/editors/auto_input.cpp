/*
 * Offers element-reference completion in a Scintilla control: after each typed character it reads
 * the fragment before the caret, looks up matching candidates and shows them in the control's user
 * list, and choosing an entry replaces that fragment with the entry. The constructor configures
 * the list and connects the two notifications. No list appears until SetIndex supplies references,
 * because OnCharAdded returns while the candidate set is empty. Both handlers share
 * CurrentFragment, so the range to replace is worked out again when the entry is chosen.
 */
#include "gui/editors/auto_input.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

#include "gui/editors/scintilla_text.h"

namespace proseloom {
namespace {

using Sci = QsciScintillaBase;

// A UTF-8 character has at most this many bytes.
constexpr std::size_t kMaxCharBytes = 4;

}  // namespace

// The object is parented to the control, so the control deletes it; custom order keeps the entries
// in the order FindCandidates returns them, and matching in the list is case-sensitive.
AutoInput::AutoInput(QsciScintillaBase* control) : QObject(control), m_control(control) {
    control->SendScintilla(Sci::SCI_AUTOCSETMAXHEIGHT, kMaxRows);
    control->SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, static_cast<long>(kCandidateSeparator));
    control->SendScintilla(Sci::SCI_AUTOCSETORDER, Sci::SC_ORDER_CUSTOM);
    control->SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 0);
    connect(control, &QsciScintillaBase::SCN_CHARADDED, this, [this](int) { OnCharAdded(); });
    connect(control,
            qOverload<const char*, int, int, int, int>(&QsciScintillaBase::SCN_USERLISTSELECTION),
            this,
            [this](const char* entry, int listId, int, int, int) { OnChosen(entry, listId); });
}

void AutoInput::SetIndex(const ElementIndex* index) {
    // A null index leaves an empty candidate set, which keeps OnCharAdded from ever showing a
    // list.
    m_candidates = index ? BuildCandidateIndex(*index) : CandidateIndex();
    // Reset before the scan so a smaller new index also gives a smaller read window in
    // CurrentFragment.
    m_longestReference = 0;
    for (const std::string& reference : m_candidates.references) {
        m_longestReference = std::max(m_longestReference, reference.size());
    }
}

void AutoInput::RemoveCandidatesAt(const std::vector<std::size_t>& positions) {
    RemoveCandidates(m_candidates, positions);
}

std::string AutoInput::CurrentFragment(long& start) const {
    const long caret = m_control->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = m_control->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret);
    const long lineStart = m_control->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    // A fragment with more characters than the longest reference matches nothing, so a long
    // line is read only near the caret.
    const long window = static_cast<long>(kMaxCharBytes * m_longestReference);
    // The window is in bytes, four per character: a longest reference of 6 characters lets at most
    // 24 bytes before the caret be read, and never anything before the line start.
    const long from = std::max(lineStart, caret - window);
    const std::optional<std::string> fragment =
        AutoInputFragment(TextRange(*m_control, from, caret - from));
    if (!fragment) return {};
    // The fragment ends at the caret, so its start is the caret minus its byte length; start is
    // left untouched when no fragment is found.
    start = caret - static_cast<long>(fragment->size());
    return *fragment;
}

void AutoInput::OnCharAdded() {
    // Nothing happens while switched off or while there are no references to offer.
    if (m_off || m_candidates.references.empty()) return;
    long start = 0;
    const std::string fragment = CurrentFragment(start);
    if (fragment.empty()) return;
    const std::vector<std::string> entries = FindCandidates(m_candidates, fragment);
    if (entries.empty()) {
        // No match closes any open list so entries for an older fragment do not stay on screen.
        m_control->SendScintilla(Sci::SCI_AUTOCCANCEL);
        return;
    }
    // The list id lets OnChosen ignore selections from other user lists.
    m_control->SendScintilla(Sci::SCI_USERLISTSHOW, kListId, JoinCandidates(entries).c_str());
}

void AutoInput::OnChosen(const char* entry, int listId) {
    if (listId != kListId || !entry) return;
    // The list is closed before the text changes under it.
    m_control->SendScintilla(Sci::SCI_AUTOCCANCEL);
    long start = 0;
    const std::string fragment = CurrentFragment(start);
    // If no fragment precedes the caret any more, the entry is not inserted.
    if (fragment.empty()) return;
    const long caret = start + static_cast<long>(fragment.size());
    ReplaceRange(*m_control, start, caret, entry);
}

}  // namespace proseloom
