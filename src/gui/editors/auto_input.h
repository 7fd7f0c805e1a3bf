#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "core/editing/content_editing.h"

class QsciScintillaBase;

namespace proseloom {

class ElementIndex;

// Automatic input: typing after a 【 lists the matching element references in the control's
// user list; the chosen entry replaces the typed fragment, its 【 included.
class AutoInput : public QObject {
public:
    static constexpr int kListId = 1;
    static constexpr int kMaxRows = 10;

    explicit AutoInput(QsciScintillaBase* control);

    // Rebuilds the candidates from index (nullptr: none); call after every change of the index.
    void SetIndex(const ElementIndex* index);
    // Elements left the index: drops their candidates (positions from CandidatePositions).
    void RemoveCandidatesAt(const std::vector<std::size_t>& positions);
    void SetOff(bool off) { m_off = off; }
    bool IsOff() const { return m_off; }

private:
    void OnCharAdded();
    void OnChosen(const char* entry, int listId);
    // The fragment before the caret and where it starts, or an empty fragment.
    std::string CurrentFragment(long& start) const;

    QsciScintillaBase* m_control;
    CandidateIndex m_candidates;
    std::size_t m_longestReference = 0;
    bool m_off = false;
};

}  // namespace proseloom
