// The content editor at library scale: 100,000 element names, a 5 MB element text of 80,000
// references, and the same text as a single line. Run offscreen; figures are medians.
#include <Qsci/qsciscintillabase.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/library/element_index.h"
#include "core/settings/settings_file.h"
#include "core/textio/utf8.h"
#include "gui/editors/content_editor.h"
#include "gui/editors/find_dialog.h"

namespace {

using namespace proseloom;
using Sci = QsciScintillaBase;
using Clock = std::chrono::steady_clock;

// All 100,000 names go into one library, and 80,000 references are spread over 40,000 lines.
constexpr int kNames = 100000;
constexpr int kReferences = 80000;

std::string RandomChinese(std::mt19937& random, int count) {
    // The pool spans 0x4E00 to 0x9FA5, much wider than the editing benchmark's. Each character is
    // still three bytes in UTF-8, so a name of n characters is 3n bytes.
    std::uniform_int_distribution<int> pick(0x4E00, 0x9FA5);
    std::string text;
    for (int i = 0; i < count; ++i) AppendUtf8(text, static_cast<char32_t>(pick(random)));
    return text;
}

// Names are 2 to 4 characters long. Element types cycle from 0 to 4, and record numbers run from 1
// to 100,000.
ElementIndex MakeIndex(std::mt19937& random, std::vector<std::string>& names) {
    ElementIndexEntry entry;
    entry.libraryName = "基准";
    std::uniform_int_distribution<int> length(2, 4);
    for (int i = 0; i < kNames; ++i) {
        names.push_back(RandomChinese(random, length(random)));
        entry.elementNames.push_back(names.back());
        entry.elementTypes.push_back(i % 5);
        entry.recordNumbers.push_back(i + 1);
    }
    ElementIndex index;
    index.AddLibrary(std::move(entry));
    return index;
}

// Two references and 16 characters of plain text on every line, one in ten unknown.
std::string MakeText(std::mt19937& random, const std::vector<std::string>& names) {
    std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
    std::string text;
    for (int i = 0; i < kReferences; ++i) {
        // For every tenth reference (i % 10 == 9), three random characters are used instead of a
        // name drawn from `names`.
        text += "【" + (i % 10 == 9 ? RandomChinese(random, 3) : names[pick(random)]) + "】";
        // Sixteen characters, 48 bytes, of plain text follow each reference.
        text += RandomChinese(random, 16);
        // CR LF follows every odd i, so each line holds two references.
        if (i % 2) text += "\r\n";
    }
    return text;
}

// Returns the upper middle for an even count, so it needs at least one value.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall-clock time of one call, in milliseconds.
double Milliseconds(const std::function<void()>& step) {
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// repaint() draws the viewport at once, and processEvents() runs whatever the editor queued as
// events. Timed steps therefore include the drawing.
void Show(ContentEditor& editor) {
    editor.Control()->viewport()->repaint();
    QApplication::processEvents();
}

// Sends one key press per QChar, synchronously, with key code 0 and the character as text, and no
// release.
void Type(ContentEditor& editor, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor.Control(), &press);
    }
}

// The target text is appended only when it is not empty. RawScintilla passes "", so its lines
// carry no target.
void Report(const char* what, const std::vector<double>& times, const char* target) {
    std::printf("%-58s median %7.1f ms over %2zu runs (min %.1f, max %.1f)%s%s\n", what,
                Median(times), times.size(), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), target[0] ? "; target " : "",
                target);
}

// Seven loads of the whole text, each shown. Then there are keystroke timings at two caret
// positions.
void OpenAndType(ContentEditor& editor, const std::string& text, const char* name) {
    std::vector<double> open;
    for (int i = 0; i < 7; ++i) {
        open.push_back(Milliseconds([&] {
            editor.SetText(text);
            Show(editor);
        }));
    }
    Report((std::string(name) + ": shown and coloured").c_str(), open, "< 300 ms");

    for (const bool atEnd : {false, true}) {
        // The offset is half the byte size rounded down to a multiple of 3. A 1,001-byte text
        // gives 500, then 166, then 498. At the end, the caret goes to the document's end instead.
        editor.Control()->SendScintilla(atEnd ? Sci::SCI_DOCUMENTEND : Sci::SCI_GOTOPOS,
                                        text.size() / 2 / 3 * 3);
        Show(editor);
        std::vector<double> keys;
        // The document is not reloaded between the two positions, so the end pass runs on the text
        // with the 30 characters from the middle pass already in it.
        for (int i = 0; i < 30; ++i) {
            keys.push_back(Milliseconds([&] {
                Type(editor, QStringLiteral("a"));
                Show(editor);
            }));
        }
        Report(
            (std::string(name) + (atEnd ? ": keystroke at the end" : ": keystroke in the middle"))
                .c_str(),
            keys, "< 30 ms");
    }
}

// A QsciScintillaBase with only the code page set: what the control costs by itself.
void RawScintilla(const std::string& text, const char* name) {
    // Used for comparison: no element index, no colouring, and only the UTF-8 code page set.
    QsciScintillaBase control;
    control.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    control.resize(700, 500);
    control.show();
    std::vector<double> open;
    for (int i = 0; i < 5; ++i) {
        open.push_back(Milliseconds([&] {
            // Scintilla takes a byte length, so the text goes in as UTF-8 bytes with text.size().
            control.SendScintilla(Sci::SCI_CLEARALL);
            control.SendScintilla(Sci::SCI_APPENDTEXT, text.size(), text.data());
            control.viewport()->repaint();
            QApplication::processEvents();
        }));
    }
    Report((std::string(name) + ": shown").c_str(), open, "");
    // The caret is placed once, and the 20 keystrokes then insert one after another at the caret.
    control.SendScintilla(Sci::SCI_GOTOPOS, text.size() / 2 / 3 * 3);
    std::vector<double> keys;
    for (int i = 0; i < 20; ++i) {
        keys.push_back(Milliseconds([&] {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(&control, &press);
            control.viewport()->repaint();
            QApplication::processEvents();
        }));
    }
    Report((std::string(name) + ": keystroke in the middle").c_str(), keys, "");
}

// The find dialog on the shown 5 MB text: find next of a word that recurs, replace all of it.
void FindAndReplace(ContentEditor& editor, const std::string& text, const std::string& word) {
    // The dialog's settings live in a file in the temp folder. If that file cannot be opened, this
    // part prints nothing and returns.
    SettingsFile settings;
    if (!settings.Open(
            QString(QDir::tempPath() + QStringLiteral("/proseloom-bench-find.ini")).toStdString()))
        return;
    // The callbacks give an empty list and -1 and ignore their argument. The editor is the fourth
    // member.
    FindTarget target{[] { return std::vector<std::string>(); }, [] { return -1; }, [](int) {},
                      &editor};
    FindDialog dialog(QStringLiteral("元素"), std::move(target), settings);
    // Finds a dialog widget by its object name. The casts below need each name to exist with that
    // widget type.
    const auto control = [&dialog](const char* name) {
        return dialog.findChild<QWidget*>(QString::fromUtf8(name));
    };
    // Current content, no whole-word match and no regular expression, so the search is a plain
    // substring search.
    static_cast<QRadioButton*>(control("单选框当前内容"))->setChecked(true);
    static_cast<QCheckBox*>(control("选择框完整匹配"))->setChecked(false);
    static_cast<QCheckBox*>(control("选择框使用正则"))->setChecked(false);
    static_cast<QLineEdit*>(control("编辑框查找内容"))->setText(QString::fromStdString(word));
    static_cast<QLineEdit*>(control("编辑框替换内容"))->setText(QStringLiteral("替换"));
    editor.SetText(text);
    Show(editor);
    std::vector<double> finds;
    // Each click continues from the previous match, so the 30 finds step through successive
    // occurrences.
    for (int i = 0; i < 30; ++i) {
        finds.push_back(Milliseconds([&] {
            static_cast<QAbstractButton*>(control("按钮查找下一个"))->click();
            Show(editor);
        }));
    }
    Report("find next of a word in the 5 MB text", finds, "< 50 ms");
    std::vector<double> replaces;
    // Each round reloads the text, so every replace-all starts from the same content.
    for (int i = 0; i < 5; ++i) {
        editor.SetText(text);
        Show(editor);
        replaces.push_back(Milliseconds([&] {
            static_cast<QAbstractButton*>(control("按钮替换全部"))->click();
            Show(editor);
        }));
        // A single undo must bring back the exact text. Otherwise a line is printed, and the
        // round's time still counts.
        editor.Control()->SendScintilla(Sci::SCI_UNDO);
        if (editor.GetText() != text) std::printf("replace all took more than one undo step\n");
    }
    Report("replace all of a word in the 5 MB text, one undo step", replaces, "< 500 ms");
}

}  // namespace

// Optional argument: only the part named (lines, single, find, template; plain, the comparison with
// an uncoloured editor and a bare control, runs only when named).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // With no argument every part runs except "plain", which runs only when named. run() is true
    // for an empty `only` or an exact match.
    const std::string only = argc > 1 ? argv[1] : "";
    const auto run = [&](const char* part) { return only.empty() || only == part; };
    std::mt19937 random(11);
    std::vector<std::string> names;
    const ElementIndex index = MakeIndex(random, names);
    const std::string text = MakeText(random, names);
    // CR and LF become spaces, so the single line has the same byte size as `text`.
    std::string oneLine = text;
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::printf("%d element names; text of %.1f MB with %d references\n", kNames,
                text.size() / 1048576.0, kReferences);

    ContentEditor element(QStringLiteral("元素内容"), ScrollMode::BothBars);
    element.resize(700, 500);
    element.show();
    element.SetElementIndex(&index);
    std::vector<double> rebuild;
    // Three timings of IndexChanged on the 100,000-name index.
    for (int i = 0; i < 3; ++i) rebuild.push_back(Milliseconds([&] { element.IndexChanged(); }));
    Report("index changed (candidates rebuilt)", rebuild, "");

    if (run("lines")) OpenAndType(element, text, "element editor, 5 MB text");
    if (only == "plain") {
        // Scintilla alone, for comparison: no element index, nothing coloured.
        ContentEditor plain(QStringLiteral("对照"), ScrollMode::BothBars);
        plain.resize(700, 500);
        plain.show();
        OpenAndType(plain, text, "uncoloured editor, 5 MB text");
        OpenAndType(plain, oneLine, "uncoloured editor, 5 MB single line");
        RawScintilla(text, "bare Scintilla control, 5 MB text");
        RawScintilla(oneLine, "bare Scintilla control, 5 MB single line");
    }

    // Each round types the bracket, times typing b until shown, then cancels the list and deletes
    // back twice. This removes b and the bracket, so every round starts on an empty text.
    element.SetText("");
    std::vector<double> autoInput;
    for (int i = 0; i < 20; ++i) {
        Type(element, QStringLiteral("【"));
        autoInput.push_back(Milliseconds([&] {
            Type(element, QStringLiteral("b"));
            Show(element);
        }));
        element.Control()->SendScintilla(Sci::SCI_AUTOCCANCEL);
        element.Control()->SendScintilla(Sci::SCI_DELETEBACK);
        element.Control()->SendScintilla(Sci::SCI_DELETEBACK);
    }
    Report("automatic input: typing b after 【 until the list shows", autoInput, "< 30 ms");

    if (run("single")) OpenAndType(element, oneLine, "element editor, 5 MB single line");
    // Names are made only of three-byte characters, so substr(0, 3) is exactly the first character
    // of the middle name.
    if (run("find")) FindAndReplace(element, text, names[names.size() / 2].substr(0, 3));
    // Unless `only` is empty or "template", the run ends here.
    if (!run("template")) return 0;

    // The wrapped template editor gets the same index and text, so its figures compare with the
    // element editor's.
    ContentEditor templ(QStringLiteral("模板内容"), ScrollMode::Wrapped);
    templ.resize(700, 500);
    templ.show();
    templ.SetElementIndex(&index);
    OpenAndType(templ, text, "template editor (wrapped), 5 MB text");
    return 0;
}
