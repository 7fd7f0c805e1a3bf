/*
 * Tests ContentEditor, a QScintilla-based editor that colours references found in its text using
 * an ElementIndex. Each test gets a freshly shown editor from Shown, and cleanup destroys it.
 * Colours are read back after a repaint as one style digit per byte. They are compared with
 * ExpectedStyles, which runs ReferenceSpans on each CRLF-separated line of the same text. Beyond
 * colouring after edits, scrolling and long lines, the tests cover the lines the editor shows in
 * pieces: TextView gives the control's text and GetText the text without display breaks. They also
 * cover text round trips, paste and copy, file drops, the context menu's enabled actions, the
 * automatic input list, wrapping of names, and margin and scroll modes.
 */
#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <string>

#include "core/editing/content_editing.h"
#include "core/editing/display_breaks.h"
#include "core/library/element_index.h"
#include "gui/editors/content_editor.h"

using namespace proseloom;
using Sci = QsciScintillaBase;

namespace {

// Two libraries. The tests expect 北京, 标题, 有 空格 and 京 to be coloured with styles 1, 2, 3 and 4, and
// the second library's 排除 never to be coloured or listed.
ElementIndex SampleIndex() {
    ElementIndex index;
    index.AddLibrary(
        {"常用", {"北京", "标题", "京", "有 空格"}, {0, 1, 3, 2}, {1, 2, 3, 4}, false});
    index.AddLibrary({"未勾选", {"排除"}, {4}, {1}, true});
    return index;
}

// SCI_GETSTYLEAT gives the style byte of one byte position, so multibyte characters have one style
// per byte.
int StyleAt(ContentEditor& editor, std::size_t position) {
    return static_cast<int>(editor.Control()->SendScintilla(Sci::SCI_GETSTYLEAT, position));
}

// The styles of text's bytes as shown after a paint.
std::string ShownStyles(ContentEditor& editor, std::size_t from, std::size_t to) {
    // The repaint comes first so that any colouring done when lines are painted has happened
    // before styles are read.
    editor.Control()->viewport()->repaint();
    std::string styles;
    // One digit per byte. A reference like 【北京】 is 12 UTF-8 bytes, so it reads as twelve '1's.
    for (std::size_t i = from; i < to; ++i) styles += static_cast<char>('0' + StyleAt(editor, i));
    return styles;
}

// The styles every line would get: the reference spans of each line of text.
std::string ExpectedStyles(std::string_view text, const ElementIndex& index, std::size_t from,
                           std::size_t to) {
    // Unstyled bytes, including the CRLF between lines, stay '0'.
    std::string styles(text.size(), '0');
    std::size_t lineStart = 0;
    // <= lets a text ending in \r\n process its empty last line. Without a CRLF, lineEnd is the
    // size and lineStart jumps two past it, ending the loop.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        for (const ReferenceSpan& span :
             ReferenceSpans(text.substr(lineStart, lineEnd - lineStart), index)) {
            // Span offsets are relative to their line, so the line start is added.
            styles.replace(lineStart + span.offset, span.length, span.length,
                           static_cast<char>('0' + span.style));
        }
        lineStart = lineEnd + 2;
    }
    return styles.substr(from, to - from);
}

// Key code 0 with the character as text makes the editor see typed input one character at a time.
void Type(ContentEditor& editor, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor.Control(), &press);
    }
}

// A key without text, such as Return or Backspace.
void PressKey(ContentEditor& editor, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(editor.Control(), &press);
}

// The entries of the automatic input list, read by walking it.
QStringList ListEntries(ContentEditor& editor) {
    QsciScintillaBase* control = editor.Control();
    QStringList entries;
    // No open list gives an empty result.
    if (!control->SendScintilla(Sci::SCI_AUTOCACTIVE)) return entries;
    control->SendScintilla(Sci::SCI_VCHOME);  // in an open list: its first entry
    long previous = -1;
    // SCI_LINEDOWN on the last entry does not move, so the current index repeats and the walk
    // ends.
    while (control->SendScintilla(Sci::SCI_AUTOCGETCURRENT) != previous) {
        previous = control->SendScintilla(Sci::SCI_AUTOCGETCURRENT);
        // With a null buffer the call only returns the entry's length; the second call fills a
        // buffer one byte longer for the terminating NUL.
        const long length =
            control->SendScintilla(Sci::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<void*>(nullptr));
        QByteArray text(length + 1, '\0');
        control->SendScintilla(Sci::SCI_AUTOCGETCURRENTTEXT, 0UL, text.data());
        entries << QString::fromUtf8(text.constData(), length);
        control->SendScintilla(Sci::SCI_LINEDOWN);
    }
    // Back to the first entry, so reading the list does not change which entry a later Return
    // inserts.
    control->SendScintilla(Sci::SCI_VCHOME);  // in an open list: its first entry
    return entries;
}

// The caller owns the returned object.
QMimeData* FileUrls() {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/数据/甲.txt")),
                   QUrl::fromLocalFile(QStringLiteral("/数据/乙 丙.txt"))});
    return data;
}

// Drags two files onto the editor and drops them; true when the editor took them.
bool DropFiles(ContentEditor& editor) {
    // The events do not take the data, so it is owned here and freed after both events.
    std::unique_ptr<QMimeData> data(FileUrls());
    QWidget* target = editor.Control()->viewport();
    const QPoint at(20, 20);
    // An enter event comes before the drop, as in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Events start accepted, so acceptance is cleared first; afterwards it means the editor took
    // the drop.
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Maps each action caption to its enabled state, skipping separators; the menu is deleted on
// return.
QMap<QString, bool> MenuEnabled(ContentEditor& editor) {
    std::unique_ptr<QMenu> menu(editor.BuildContextMenu(nullptr));
    QMap<QString, bool> enabled;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) enabled[action->text()] = action->isEnabled();
    }
    return enabled;
}

}  // namespace

class ContentEditorTest : public QObject {
    Q_OBJECT

    ElementIndex m_index = SampleIndex();
    std::unique_ptr<ContentEditor> m_editor;

    // Replaces any editor shown before. The window must be exposed before painting and style reads
    // mean anything, so a failed wait aborts the run.
    ContentEditor& Shown(ScrollMode mode = ScrollMode::BothBars) {
        m_editor = std::make_unique<ContentEditor>(QStringLiteral("元素内容"), mode);
        m_editor->SetElementIndex(&m_index);
        m_editor->resize(500, 400);
        m_editor->show();
        if (!QTest::qWaitForWindowExposed(m_editor.get())) qFatal("editor not shown");
        return *m_editor;
    }

private slots:
    // Runs after each test function, so no editor outlives its test.
    void cleanup() { m_editor.reset(); }

    void coloursKnownReferencesOnly() {
        ContentEditor& editor = Shown();
        // One line with known, unknown and unchecked-library references; a second line with an
        // unclosed 【北 holding a valid 【京】, a name with a blank, and an empty 【】.
        const std::string text = "【北京】【标题】【未知】【排除】\r\n【北【京】 【有 空格】【】";
        editor.SetText(text);
        QCOMPARE(ShownStyles(editor, 0, text.size()),
                 ExpectedStyles(text, m_index, 0, text.size()));
        const auto styleOf = [&](std::string_view part) {
            return StyleAt(editor, text.find(part));
        };
        QCOMPARE(styleOf("【北京】"), 1);
        QCOMPARE(styleOf("【标题】"), 2);
        QCOMPARE(styleOf("【未知】"), 0);
        QCOMPARE(styleOf("【排除】"), 0);  // its library is not checked
        // The unclosed bracket stays plain while the 【京】 inside it is coloured.
        QCOMPARE(styleOf("【北【"), 0);
        QCOMPARE(styleOf("【京】"), 4);
        QCOMPARE(styleOf("【有 空格】"), 3);
        // The closing 】 is 3 bytes; +2 is its last byte, and style 4 there shows the whole bracket
        // is coloured.
        QCOMPARE(StyleAt(editor, text.find("】", text.find("【京】")) + 2), 4);
    }

    void editingRecoloursTheLine() {
        ContentEditor& editor = Shown();
        editor.SetText("【北京】\r\n【标题】");
        QCOMPARE(ShownStyles(editor, 0, 1), std::string("1"));
        editor.Control()->SendScintilla(Sci::SCI_GOTOPOS, 6);  // between 北 and 京
        Type(editor, QStringLiteral("x"));
        // Typing inside the name breaks the reference, so it loses its colour.
        QCOMPARE(ShownStyles(editor, 0, 1), std::string("0"));
        editor.Control()->SendScintilla(Sci::SCI_UNDO);
        QCOMPARE(ShownStyles(editor, 0, 1), std::string("1"));
        // A new line before the second shifts it; its colour follows.
        editor.Control()->SendScintilla(Sci::SCI_GOTOPOS, 0);
        PressKey(editor, Qt::Key_Return);
        const std::string text = editor.GetText();
        // Return inserts CRLF; the shifted second line must still be coloured from its new
        // position.
        QCOMPARE(text, std::string("\r\n【北京】\r\n【标题】"));
        QCOMPARE(ShownStyles(editor, 0, text.size()),
                 ExpectedStyles(text, m_index, 0, text.size()));
        // Joining the lines again: the second reference moves up a line and keeps its colour.
        editor.Control()->SendScintilla(Sci::SCI_GOTOPOS, 2);
        // At byte 2, just after the leading CRLF, one Backspace removes both bytes of the line
        // end.
        PressKey(editor, Qt::Key_Backspace);
        const std::string joined = editor.GetText();
        QCOMPARE(joined, std::string("【北京】\r\n【标题】"));
        QCOMPARE(ShownStyles(editor, 0, joined.size()),
                 ExpectedStyles(joined, m_index, 0, joined.size()));
    }

    void highlightOffThenOn() {
        ContentEditor& editor = Shown();
        editor.SetText("【北京】【标题】");
        editor.SetHighlightOff(true, true);
        // 24 bytes are the two 12-byte references.
        QCOMPARE(ShownStyles(editor, 0, 24), std::string(24, '0'));
        editor.SetHighlightOff(false, true);
        QCOMPARE(ShownStyles(editor, 0, 24), std::string(12, '1') + std::string(12, '2'));
    }

    void linesScrolledIntoViewAreColoured() {
        ContentEditor& editor = Shown();
        std::string text;
        // 3000 alternating lines, so only the end is visible after SCI_DOCUMENTEND.
        for (int i = 0; i < 3000; ++i) text += i % 2 ? "甲【北京】乙\r\n" : "【标题】【京】\r\n";
        editor.SetText(text);
        editor.Control()->SendScintilla(Sci::SCI_DOCUMENTEND);
        const std::size_t tail = text.size() - 200;
        QCOMPARE(ShownStyles(editor, tail, text.size()),
                 ExpectedStyles(text, m_index, tail, text.size()));
        // Colouring everything must give the same styles as colouring what was scrolled into view.
        editor.HighlightAll();
        QCOMPARE(ShownStyles(editor, tail, text.size()),
                 ExpectedStyles(text, m_index, tail, text.size()));
    }

    // Runs the long-line test with and without wrapping.
    void longLineIsColouredWhereShown_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("both bars") << static_cast<int>(ScrollMode::BothBars);
        QTest::newRow("wrapped") << static_cast<int>(ScrollMode::Wrapped);
    }
    void longLineIsColouredWhereShown() {
        QFETCH(int, mode);
        ContentEditor& editor = Shown(static_cast<ScrollMode>(mode));
        // 14-byte pieces put references across the slice borders.
        std::string text;
        while (text.size() < 300 * 1024) text += text.size() % 3 ? "【北京】ab" : "【标题】cd";
        editor.SetText(text);
        QCOMPARE(editor.GetText(), text);
        // Positions below are the control's: the line is shown in pieces.
        const std::string shown(editor.TextView());
        editor.Control()->SendScintilla(Sci::SCI_DOCUMENTEND);
        const std::size_t tail = shown.size() - 1000;  // what a wrapped editor shows at its end
        QCOMPARE(ShownStyles(editor, tail, shown.size()),
                 ExpectedStyles(shown, m_index, tail, shown.size()));
        // An edit far before the part shown recolours what is shown.
        editor.Control()->SendScintilla(Sci::SCI_SETTARGETRANGE, 0UL, 0L);
        editor.Control()->SendScintilla(Sci::SCI_REPLACETARGET, 1UL, "x");
        editor.Control()->SendScintilla(Sci::SCI_DOCUMENTEND);
        const std::string edited(editor.TextView());
        QCOMPARE(ShownStyles(editor, tail, edited.size()),
                 ExpectedStyles(edited, m_index, tail, edited.size()));
        // Edits near the end: break a reference, mend it, cut its end off.
        const long inside = static_cast<long>(edited.rfind("【北京】")) + 6;
        struct Edit {
            long from, to;
            const char* text;
        };
        // Inserting "x" breaks the reference, removing that byte mends it, and removing the 6
        // bytes 京】 cuts its end off.
        for (const Edit& edit : {Edit{inside, inside, "x"}, Edit{inside, inside + 1, ""},
                                 Edit{inside, inside + 6, ""}}) {
            editor.Control()->SendScintilla(Sci::SCI_SETTARGETRANGE, edit.from, edit.to);
            editor.Control()->SendScintilla(Sci::SCI_REPLACETARGET, std::strlen(edit.text),
                                            edit.text);
            const std::string now(editor.TextView());
            QCOMPARE(ShownStyles(editor, tail, now.size()),
                     ExpectedStyles(now, m_index, tail, now.size()));
        }
    }

    void textRoundTrip() {
        ContentEditor& editor = Shown();
        // An embedded NUL, a lone LF, a lone CR and a 4-byte character. Line ends come back as
        // CRLF and the NUL is kept.
        const std::string given = std::string("甲") + '\0' + "乙\r\n丙\n丁\r𠀀";
        editor.SetText(given);
        QCOMPARE(editor.GetText(), std::string("甲") + '\0' + "乙\r\n丙\r\n丁\r\n𠀀");
        editor.SetText("");
        QCOMPARE(editor.GetText(), std::string());
    }

    // A line of megabytes is shown in pieces (the control lays out a whole line at every
    // change); the text comes back byte for byte, typed into, copied and pasted back.
    void aHugeLineIsShownInPiecesAndKeptWhole() {
        ContentEditor& editor = Shown();
        std::string line;
        while (line.size() < 1024 * 1024) line += "【北京】今天天气不错";
        editor.SetText(line);
        // More than 100 control lines shows the single line was split for display.
        QVERIFY(editor.Control()->SendScintilla(Sci::SCI_GETLINECOUNT) > 100);
        QCOMPARE(editor.GetText(), line);
        std::size_t middle = editor.TextView().size() / 2;
        while ((static_cast<unsigned char>(editor.TextView()[middle]) & 0xC0) == 0x80) --middle;
        editor.Select(middle, middle);
        Type(editor, QStringLiteral("甲"));
        const std::string typed(editor.TextView().substr(0, middle));
        // Dropping the display breaks from the shown text before the caret gives the matching
        // offset in the real text.
        const std::size_t before = WithoutDisplayBreaks(typed).size();
        std::string expected = line;
        expected.insert(before, "甲");
        QCOMPARE(editor.GetText(), expected);
        editor.Control()->SendScintilla(Sci::SCI_SELECTALL);
        editor.Control()->SendScintilla(Sci::SCI_COPY);
        // Copy gives the whole text without display breaks.
        const std::string copied = QApplication::clipboard()->text().toStdString();
        QCOMPARE(copied, expected);
        editor.SetText("");
        editor.Control()->SendScintilla(Sci::SCI_PASTE);
        QCOMPARE(editor.GetText(), expected);
    }

    void pasteBecomesCrLf() {
        ContentEditor& editor = Shown();
        // A lone LF and a lone CR in the clipboard must both be pasted as CRLF.
        QApplication::clipboard()->setText(QStringLiteral("一\n二\r三"));
        editor.Control()->SendScintilla(Sci::SCI_PASTE);
        QCOMPARE(editor.GetText(), std::string("一\r\n二\r\n三"));
        // PasteAll with the same clipboard must leave the same text as the first paste.
        editor.PasteAll();
        QCOMPARE(editor.GetText(), std::string("一\r\n二\r\n三"));
        editor.SetText("𠀀\r\n");
        editor.CopyAll();
        // CopyAll must put the whole text, including a 4-byte character and its CRLF, on the
        // clipboard.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("𠀀\r\n"));
    }

    void filesDropOnlyWhileEnabledAndWritable() {
        ContentEditor& editor = Shown();
        QSignalSpy dropped(&editor, &ContentEditor::filesDropped);
        editor.SetText("原文");
        // File drops are off by default, so the drop is refused and the text kept.
        QVERIFY(!DropFiles(editor));
        QCOMPARE(editor.GetText(), std::string("原文"));
        editor.SetFileDropsEnabled(true);
        editor.SetReadOnly(true);
        // Read-only refuses drops even when they are enabled, and no filesDropped signal is sent.
        QVERIFY(!DropFiles(editor));
        QCOMPARE(editor.GetText(), std::string("原文"));
        QCOMPARE(dropped.count(), 0);
        editor.SetReadOnly(false);
        QVERIFY(DropFiles(editor));
        // Accepted paths are written as lines joined by CRLF, and filesDropped fires once.
        QCOMPARE(editor.GetText(), std::string("/数据/甲.txt\r\n/数据/乙 丙.txt"));
        QCOMPARE(dropped.count(), 1);
    }

    void contextMenuGreyRules() {
        ContentEditor& editor = Shown();
        QsciScintillaBase* control = editor.Control();
        const QStringList order = {QStringLiteral("撤销"), QStringLiteral("重做"),
                                   QStringLiteral("剪切"), QStringLiteral("复制"),
                                   QStringLiteral("粘贴"), QStringLiteral("删除"),
                                   QStringLiteral("全选")};
        // Builds one '1' or '0' per caption in the fixed order, so an expected string like
        // "0000111" reads as 撤销 through 全选.
        const auto flags = [&] {
            const QMap<QString, bool> enabled = MenuEnabled(editor);
            QString result;
            for (const QString& caption : order) result += enabled.value(caption) ? u'1' : u'0';
            return result;
        };
        // Exactly seven actions besides separators.
        QCOMPARE(MenuEnabled(editor).keys().size(), order.size());
        editor.SetText("ab\r\ncd");
        QCOMPARE(flags(), QStringLiteral("0000111"));  // caret at the start: 删除 deletes a
        control->SendScintilla(Sci::SCI_GOTOPOS, 2);
        QCOMPARE(flags(), QStringLiteral("0000101"));  // end of a line
        control->SendScintilla(Sci::SCI_DOCUMENTEND);
        QCOMPARE(flags(), QStringLiteral("0000101"));  // end of the text
        // Selecting the first byte enables 剪切 and 复制.
        control->SendScintilla(Sci::SCI_SETSEL, 0UL, 1L);
        QCOMPARE(flags(), QStringLiteral("0011111"));
        Type(editor, QStringLiteral("x"));
        // Typing replaced the selection, so 撤销 becomes enabled and the empty selection greys cut
        // and copy again.
        QCOMPARE(flags(), QStringLiteral("1000111"));
        control->SendScintilla(Sci::SCI_UNDO);
        // After the undo only 重做 is enabled of the first two.
        QCOMPARE(flags().left(2), QStringLiteral("01"));
    }

    void automaticInputListsAndInsertsWholeReferences() {
        ContentEditor& editor = Shown();
        editor.SetText("");
        Type(editor, QStringLiteral("【"));  // every element of the checked libraries
        // Four entries: the second library's element is not listed.
        QCOMPARE(ListEntries(editor).size(), 4);
        // Each typed letter narrows the list: "b" leaves two entries, "j" one.
        Type(editor, QStringLiteral("b"));
        QCOMPARE(ListEntries(editor),
                 QStringList({QStringLiteral("【北京】"), QStringLiteral("【标题】")}));
        Type(editor, QStringLiteral("j"));
        QCOMPARE(ListEntries(editor), QStringList({QStringLiteral("【北京】")}));
        // Return replaces the typed fragment 【bj with the whole reference and closes the list.
        PressKey(editor, Qt::Key_Return);
        QCOMPARE(editor.GetText(), std::string("【北京】"));
        QVERIFY(!editor.Control()->SendScintilla(Sci::SCI_AUTOCACTIVE));

        // A name holding a blank is one entry; the fragment is replaced, text before it stays.
        editor.SetText("甲】乙");
        editor.Control()->SendScintilla(Sci::SCI_DOCUMENTEND);
        Type(editor, QStringLiteral("【y"));
        QCOMPARE(ListEntries(editor), QStringList({QStringLiteral("【有 空格】")}));
        PressKey(editor, Qt::Key_Return);
        QCOMPARE(editor.GetText(), std::string("甲】乙【有 空格】"));

        // With automatic input off, typing 【 opens no list.
        editor.SetAutoInputOff(true);
        Type(editor, QStringLiteral("【b"));
        QVERIFY(!editor.Control()->SendScintilla(Sci::SCI_AUTOCACTIVE));
    }

    void wrapSelectionAndKnownNames() {
        ContentEditor& editor = Shown();
        editor.SetText("北京北京标题");
        // 北京北京 is 12 bytes, so bytes 12 to 18 select 标题.
        editor.Control()->SendScintilla(Sci::SCI_SETSEL, 12UL, 18L);
        editor.WrapSelection();
        QCOMPARE(editor.GetText(), std::string("北京北京【标题】"));
        // Only bare known names are wrapped; the already wrapped 【标题】 is not wrapped again.
        editor.WrapKnownNames();
        QCOMPARE(editor.GetText(), std::string("【北京】【北京】【标题】"));
        // SetText still replaces the text while read-only, but WrapKnownNames then changes
        // nothing.
        editor.SetReadOnly(true);
        editor.SetText("北京");
        editor.WrapKnownNames();
        QCOMPARE(editor.GetText(), std::string("北京"));
    }

    void marginWidthAndScrollModes() {
        ContentEditor& editor = Shown(ScrollMode::Wrapped);
        QsciScintillaBase* control = editor.Control();
        QCOMPARE(control->accessibleName(), QStringLiteral("元素内容"));
        // Wrapped mode wraps by character and hides the horizontal scroll bar.
        QCOMPARE(control->SendScintilla(Sci::SCI_GETWRAPMODE), long(Sci::SC_WRAP_CHAR));
        QCOMPARE(control->SendScintilla(Sci::SCI_GETHSCROLLBAR), 0L);
        editor.SetText(std::string(99, '\n'));
        // 99 newlines make 100 lines, three digits, so the margin is 9*3+5 = 32; one line gives
        // 9*1+5 = 14.
        QCOMPARE(control->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 1), 9L * 3 + 5);
        editor.SetText("一行");
        QCOMPARE(control->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 1), 9L * 1 + 5);
        // A second Shown call replaces the wrapped editor with a both-bars one: no wrapping,
        // horizontal bar shown.
        ContentEditor& element = Shown(ScrollMode::BothBars);
        QCOMPARE(element.Control()->SendScintilla(Sci::SCI_GETWRAPMODE), long(Sci::SC_WRAP_NONE));
        QCOMPARE(element.Control()->SendScintilla(Sci::SCI_GETHSCROLLBAR), 1L);
    }
};

QTEST_MAIN(ContentEditorTest)
#include "test_content_editor.moc"
