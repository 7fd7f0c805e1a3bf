// The text tools' boxes with lists of millions of lines: kept in core, shown in part, saved only
// up to a modest size.
#include <QApplication>
#include <QClipboard>
#include <QTextCursor>
#include <string>

#include "core/settings/settings_encoding.h"
#include "gui/texttools/dedup_shuffle_window.h"
#include "gui/texttools/large_text_box.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

namespace {

// count lines "行N" with LF breaks.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "行" + std::to_string(i) + "\n";
    return text;
}

}  // namespace

class LargeTextBoxTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    void init() { m_fixture.Reset(); }

    // Ctrl+V of a list too large for the widget replaces the selection in the buffer.
    void keyPasteOfALargeListGoesToTheBuffer() {
        LargeTextBox box(u"ab--cd"_s);
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(2);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        const std::string pasted = Lines(20000);
        QApplication::clipboard()->setText(QString::fromStdString(pasted));
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(box.IsLarge());
        QVERIFY(box.isReadOnly());
        std::string expected = "ab" + pasted + "cd";
        std::string crlf;
        for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        QCOMPARE(*box.Text(), crlf);
        QVERIFY(box.toPlainText().startsWith(u"ab行0\n行1\n"_s));
        QVERIFY2(box.Note().startsWith(u"共 20,001 行"_s), qPrintable(box.Note()));
        QVERIFY(!box.Note().contains(u"不保存"_s));
    }

    // Closing keeps a box up to 1 MB; a larger one is not kept (its note says so), and a side
    // file larger than that from an older run is not even read.
    void onlyModestBoxesAreKept_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("kept");
        QTest::newRow("small") << 3 << true;
        QTest::newRow("large, under 1 MB") << 40000 << true;
        QTest::newRow("over 1 MB") << 150000 << false;
    }

    void onlyModestBoxesAreKept() {
        QFETCH(int, lines);
        QFETCH(bool, kept);
        const std::string text = Lines(lines);
        QString sample;
        {
            DedupShuffleWindow window(*m_fixture.settings);
            sample = Shown(window, "编辑框原文");
            auto* box = Control<LargeTextBox>(window, "编辑框原文");
            box->SetText(text);
            QCOMPARE(box->Note().contains(u"超过 1 MB，关闭程序后不保存"_s), !kept);
        }
        DedupShuffleWindow again(*m_fixture.settings);
        auto* box = Control<LargeTextBox>(again, "编辑框原文");
        if (kept) {
            std::string crlf;
            for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            QCOMPARE(*box->Text(), crlf);
        } else {
            QCOMPARE(box->toPlainText(), sample);
        }
    }

    void anOlderHugeSideFileIsNotRead() {
        m_fixture.settings->SetSection("文本去重打乱器");
        QVERIFY(m_fixture.settings->WriteBytesKey("编辑框原文", EncodeSettingsText(Lines(150000))));
        DedupShuffleWindow window(*m_fixture.settings);
        QCOMPARE(Shown(window, "编辑框原文"),
                 u"777\n123\n321\n222\n333\n222\n321\n222\n555\n655\n777"_s);
    }
};

QTEST_MAIN(LargeTextBoxTest)
#include "test_large_text_box.moc"
