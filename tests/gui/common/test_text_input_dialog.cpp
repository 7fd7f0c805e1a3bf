/*
 * Tests TextInputDialog and ShowTextDialog. It covers default captions and prompts in input and
 * display-only modes, the clear, paste, restore and file buttons, confirming and cancelling, the
 * question asked when an edited dialog is closed, and the refusal of a second dialog while one is
 * open. Widgets are found by object name through small helpers. Steps that need the modal dialog
 * run from a zero-delay timer set up by WhenOpen. Each test gets a fresh RecordingPrompter,
 * installed in init and removed in cleanup, so the dialog's messages are recorded and answered
 * from preset lists instead of blocking.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "gui/common/text_input_dialog.h"
#include "gui/support/recording_prompter.h"

using namespace proseloom;

namespace {

// Returns null when no push button has that object name.
QPushButton* Button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromUtf8(name));
}

QPlainTextEdit* TextArea(QWidget* dialog) {
    return dialog->findChild<QPlainTextEdit*>(QStringLiteral("编辑框正文"));
}

// Only startText is set; every other field keeps its default, which the default-text checks depend
// on.
TextRequest Input(const QString& startText) {
    TextRequest request;
    request.startText = startText;
    return request;
}

// Runs `step` on the modal dialog once it is open.
void WhenOpen(const std::function<void(TextInputDialog*)>& step) {
    // step is captured by value because the timer fires after WhenOpen has returned, once
    // ShowTextDialog's modal loop runs. A failing QVERIFY returns only from this lambda, not from
    // the test.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<TextInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        step(dialog);
    });
}

}  // namespace

class TextInputDialogTest : public QObject {
    Q_OBJECT

    RecordingPrompter m_prompter;
    // Held by pointer so cleanup can remove the installed prompter before the next init reassigns
    // m_prompter.
    std::unique_ptr<ScopedPrompter> m_use;

private slots:
    void init() {
        // Reassigning drops answers and calls left by the previous test. The new ScopedPrompter is
        // built only after that.
        m_prompter = RecordingPrompter();
        m_use = std::make_unique<ScopedPrompter>(m_prompter);
    }
    void cleanup() { m_use.reset(); }

    void defaultsForInputAndDisplay() {
        TextInputDialog input(Input(QString()));
        QCOMPARE(input.windowTitle(), QStringLiteral("输入："));
        QCOMPARE(input.findChild<QLabel*>(QStringLiteral("编辑框提示"))->text(),
                 QStringLiteral("请输入数据："));
        QCOMPARE(Button(&input, "按钮取消")->text(), QStringLiteral("取消"));

        TextRequest request = Input(QStringLiteral("详情"));
        request.displayOnly = true;
        TextInputDialog display(request);
        // The dialog is shown so the isVisible checks below tell hidden widgets from widgets that
        // were simply never shown.
        display.show();
        QCOMPARE(display.windowTitle(), QStringLiteral("信息："));
        QCOMPARE(display.findChild<QLabel*>(QStringLiteral("编辑框提示"))->text(),
                 QStringLiteral("以下为信息详情："));
        QVERIFY(!Button(&display, "按钮确定")->isVisible());
        QVERIFY(!display.findChild<QWidget*>(QStringLiteral("外形框"))->isVisible());
        QCOMPARE(Button(&display, "按钮取消")->text(), QStringLiteral("关闭(&G)"));
        QVERIFY(Button(&display, "按钮取消")->isDefault());
        QVERIFY(TextArea(&display)->isReadOnly());

        // request still has displayOnly set, so a given caption and prompt replace the defaults in
        // display mode too.
        request.prompt = QStringLiteral("自定提示");
        request.caption = QStringLiteral("自定标题");
        TextInputDialog given(request);
        QCOMPARE(given.windowTitle(), QStringLiteral("自定标题"));
        QCOMPARE(given.findChild<QLabel*>(QStringLiteral("编辑框提示"))->text(),
                 QStringLiteral("自定提示"));
    }

    void editingButtons() {
        TextInputDialog dialog(Input(QStringLiteral("起始\r\n第二行")));
        QCOMPARE(dialog.Text(), QStringLiteral("起始\r\n第二行"));
        QTest::mouseClick(Button(&dialog, "按钮清空"), Qt::LeftButton);
        QCOMPARE(dialog.Text(), QString());
        QApplication::clipboard()->setText(QStringLiteral("剪贴板\n内容"));
        QTest::mouseClick(Button(&dialog, "按钮粘贴"), Qt::LeftButton);
        // Pasted text with a bare LF comes back with CRLF, the same break style Text() returns for
        // the start text.
        QCOMPARE(dialog.Text(), QStringLiteral("剪贴板\r\n内容"));
        QTest::mouseClick(Button(&dialog, "按钮恢复"), Qt::LeftButton);
        QCOMPARE(dialog.Text(), QStringLiteral("起始\r\n第二行"));
        // Clear, paste and restore raise no message when the start text is non-empty.
        QVERIFY(m_prompter.calls.isEmpty());
    }

    void restoreWithEmptyStartText() {
        TextInputDialog dialog(Input(QString()));
        TextArea(&dialog)->setPlainText(QStringLiteral("用户输入"));
        // With an empty start text, restore shows one message and leaves the typed text in place
        // instead of clearing it.
        QTest::mouseClick(Button(&dialog, "按钮恢复"), Qt::LeftButton);
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].title, QStringLiteral("澄岫："));
        QCOMPARE(m_prompter.calls[0].text, QStringLiteral("启动值为空！"));
        QCOMPARE(dialog.Text(), QStringLiteral("用户输入"));
    }

    void fileButtonsAppend() {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("甲.txt"));
        const QString b = dir.filePath(QStringLiteral("乙.txt"));
        for (const auto& [path, content] :
             {std::pair{a, QByteArray("AAA")}, std::pair{b, QByteArray("\xd6\xd0\xce\xc4")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The expected text below shows the reader decodes these bytes rather than passing
            // them through as UTF-8.
            file.write(content);  // the second file holds GBK bytes
        }
        TextInputDialog dialog(Input(QStringLiteral("头\r\n")));
        // One answer per chooser call: paths for the name button, paths for the content button,
        // then an empty list standing for a cancel.
        m_prompter.fileAnswers = {{a, b}, {a, b}, {}};
        QTest::mouseClick(Button(&dialog, "按钮文件名"), Qt::LeftButton);
        // Each chosen path is appended after the existing text, followed by CRLF, in the order
        // chosen.
        QCOMPARE(dialog.Text(), QStringLiteral("头\r\n") + a + u"\r\n" + b + u"\r\n");
        QCOMPARE(m_prompter.calls.last().title, QStringLiteral("选择多个文件，将导入其文件路径"));
        TextArea(&dialog)->clear();
        QTest::mouseClick(Button(&dialog, "按钮文件"), Qt::LeftButton);
        // The content button appends each file's text the same way: content, then CRLF.
        QCOMPARE(dialog.Text(), QStringLiteral("AAA\r\n中文\r\n"));
        QCOMPARE(m_prompter.calls.last().title, QStringLiteral("选择多个文件，将导入其文件内容"));
        QTest::mouseClick(Button(&dialog, "按钮文件"), Qt::LeftButton);  // cancelled chooser
        // A cancelled chooser leaves the text unchanged.
        QCOMPARE(dialog.Text(), QStringLiteral("AAA\r\n中文\r\n"));
    }

    void confirmAndCancel() {
        // WhenOpen has to come first because ShowTextDialog blocks until the dialog closes.
        WhenOpen([](TextInputDialog* dialog) {
            TextArea(dialog)->setPlainText(QStringLiteral("新\n文本"));
            QTest::mouseClick(Button(dialog, "按钮确定"), Qt::LeftButton);
        });
        TextResult result = ShowTextDialog(Input(QStringLiteral("旧")));
        QVERIFY(result.confirmed);
        // A confirmed result carries the edited text with LF turned into CRLF.
        QCOMPARE(result.text, QStringLiteral("新\r\n文本"));

        WhenOpen([](TextInputDialog* dialog) {
            TextArea(dialog)->setPlainText(QStringLiteral("改了"));
            QTest::mouseClick(Button(dialog, "按钮取消"), Qt::LeftButton);
        });
        result = ShowTextDialog(Input(QStringLiteral("旧")));
        QVERIFY(!result.confirmed);
        // Cancel closes even though the text was edited, and without a question.
        QVERIFY(m_prompter.calls.isEmpty());  // the cancel button does not ask
    }

    void closeQuestion_data() {
        QTest::addColumn<bool>("displayOnly");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("stillOpen");
        // Only an edited input dialog asks when closed. No keeps it open, Yes closes it, and
        // display-only mode never asks even after a change.
        QTest::newRow("changed, No keeps it open") << false << true << false << 1 << true;
        QTest::newRow("changed, Yes closes") << false << true << true << 1 << false;
        QTest::newRow("unchanged closes quietly") << false << false << false << 0 << false;
        QTest::newRow("display only never asks") << true << true << false << 0 << false;
    }

    void closeQuestion() {
        QFETCH(bool, displayOnly);
        QFETCH(bool, change);
        QFETCH(bool, answerYes);
        QFETCH(int, questions);
        QFETCH(bool, stillOpen);
        TextRequest request = Input(QStringLiteral("原文"));
        request.displayOnly = displayOnly;
        TextInputDialog dialog(request);
        dialog.show();
        if (change) TextArea(&dialog)->setPlainText(QStringLiteral("改动"));
        // A single preset answer, used only when the dialog asks.
        m_prompter.answers = {answerYes ? Answer::Yes : Answer::No};
        dialog.close();
        QCOMPARE(m_prompter.calls.size(), questions);
        if (questions)
            QCOMPARE(m_prompter.calls[0].text, QStringLiteral("内容已被改动，是否要放弃？"));
        QCOMPARE(dialog.isVisible(), stillOpen);
        // In every row, closing through close() leaves the dialog unconfirmed.
        QVERIFY(!dialog.Confirmed());
    }

    void secondDialogWhileOpen() {
        // Starting as confirmed, inner must be overwritten by a refused second call for the check
        // below to pass.
        TextResult inner{true, QStringLiteral("x")};
        int dialogs = 0;
        WhenOpen([&](TextInputDialog* dialog) {
            inner = ShowTextDialog(Input(QStringLiteral("第二个")));
            const QWidgetList windows = QApplication::topLevelWidgets();
            // Only one visible TextInputDialog may exist while the inner call has returned.
            dialogs = std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
                return qobject_cast<TextInputDialog*>(w) && w->isVisible();
            });
            // Cancelling the first dialog ends the outer ShowTextDialog. Afterwards IsOpen must
            // report no dialog.
            dialog->Cancel();
        });
        ShowTextDialog(Input(QStringLiteral("第一个")));
        QVERIFY(!inner.confirmed);
        QCOMPARE(dialogs, 1);
        QVERIFY(!TextInputDialog::IsOpen());
    }
};

QTEST_MAIN(TextInputDialogTest)
#include "test_text_input_dialog.moc"
