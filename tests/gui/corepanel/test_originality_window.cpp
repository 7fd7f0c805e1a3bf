/*
 * Drives the originality report window through a real CorePanel. The options menu opens the
 * window, a folder of generated articles is compared, and the pairs table, histogram,
 * skipped-files box and result label are read back. Batch writes the articles, Open and Compare
 * wrap opening and one full run, and Control fetches widgets by object name. init gives each test
 * a fresh PanelData, so files and saved options carry over only where one test makes two panels
 * from the same data.
 */
#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "core/textio/text_files.h"
#include "core/textio/utf8.h"
#include "gui/common/accessibility.h"
#include "gui/corepanel/originality_window.h"
#include "panel_fixture.h"
#include "support/sample_text.h"

using namespace proseloom;
using namespace proseloom::panel_fixture;

namespace {

template <typename T>
T* Control(QWidget& window, const char* name) {
    // A missing control ends the whole run with qFatal instead of returning null, so callers
    // dereference the result without checks.
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    if (!control) qFatal("no control %s", name);
    return control;
}

}  // namespace

class OriginalityWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PanelData> m_data;

    // Writes count GBK .htm files named 0000.htm upward, each a paragraph of 200 random ideographs
    // seeded by its index. Seed 12 therefore gives the text of 0012.htm, which the first test
    // copies. Returns the folder.
    QString Batch(int count) {
        const QString folder = m_data->dir.filePath(QStringLiteral("文章"));
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i)
            WriteText(
                QStringLiteral("%1/%2.htm")
                    .arg(folder)
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .toStdString(),
                "<p>" + testing::RandomIdeographs(static_cast<std::uint64_t>(i), 200) + "</p>",
                TextEncoding::Gbk);
        return folder;
    }

    OriginalityWindow* Open(CorePanel& panel) {
        panel.OptionMenu()->findChild<QAction*>(QStringLiteral("原创度报告.."))->trigger();
        auto* window = panel.findChild<OriginalityWindow*>();
        // A window that never becomes exposed counts as not opened.
        if (window && !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }

    void Compare(OriginalityWindow& window, const QString& folder) {
        Control<QLineEdit>(window, "编辑框目录")->setText(folder);
        QTest::mouseClick(Control<QPushButton>(window, "按钮开始"), Qt::LeftButton);
        // Waits first for the work to end, allowing up to 20 seconds, then for the button to show
        // its idle caption again.
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsWorking(), 20000);
        QTRY_COMPARE(Control<QPushButton>(window, "按钮开始")->text(), QStringLiteral("开始比较"));
    }

private slots:
    void init() { m_data = std::make_unique<PanelData>(); }
    void cleanup() { m_data.reset(); }

    // The menu item opens the window; a planted near-duplicate is the one pair shown.
    void showsThePlantedPairHistogramAndSkippedFiles() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        const QString folder = Batch(30);
        // The copy takes 195 ideographs from seed 12, at three UTF-8 bytes each, and adds a new
        // ending. It is saved as UTF-8, so it is a near copy of 0012.htm with a different encoding
        // and extension.
        WriteText(QString(folder + QStringLiteral("/副本.txt")).toStdString(),
                  testing::RandomIdeographs(12, 200).substr(0, 195 * 3) + "改动的结尾",
                  TextEncoding::Utf8);
        QFile binary(folder + QStringLiteral("/图.png"));
        QVERIFY(binary.open(QIODevice::WriteOnly));
        // These 16 raw bytes must end up in the skipped list, not among the compared articles.
        binary.write(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        binary.close();
        OriginalityWindow* window = Open(*panel);
        QVERIFY(window);
        // Every control must carry an object name; the failure message lists any that do not.
        QVERIFY2(UnnamedControls(window).isEmpty(), qPrintable(UnnamedControls(window).join(u',')));
        Compare(*window, folder);
        auto* pairs = Control<QTableWidget>(*window, "相似的文章");
        QCOMPARE(pairs->rowCount(), 1);
        QCOMPARE(pairs->item(0, 1)->text(), QStringLiteral("0012.htm"));
        QCOMPARE(pairs->item(0, 2)->text(), QStringLiteral("副本.txt"));
        auto* histogram = Control<QTableWidget>(*window, "最高相似度分布");
        QCOMPARE(histogram->rowCount(), 5);
        // 29 is 31 less the two files of the planted pair.
        QCOMPARE(histogram->item(0, 1)->text(), QStringLiteral("29"));
        QVERIFY(Control<QPlainTextEdit>(*window, "跳过的文件")
                    ->toPlainText()
                    .contains(QStringLiteral("图.png：二进制文件")));
        // 31 counts the 30 batch files and the copy; the skipped .png is not among them.
        QVERIFY(Control<QLabel>(*window, "标签结果")
                    ->text()
                    .startsWith(QStringLiteral("比较了 31 篇文章，找到 1 对")));
    }

    // The start button stops a running comparison; what was read is reported as stopped.
    void theStartButtonStopsTheComparison() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        // 4000 files keep the run busy long enough for the second click to arrive while it is
        // still working.
        const QString folder = Batch(4000);
        OriginalityWindow* window = Open(*panel);
        auto* start = Control<QPushButton>(*window, "按钮开始");
        Control<QLineEdit>(*window, "编辑框目录")->setText(folder);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(window->IsWorking());
        // A second click on the same button asks the run to stop, and the button shows 正在停止..
        // until it has.
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(start->text(), QStringLiteral("正在停止.."));
        QTRY_VERIFY_WITH_TIMEOUT(!window->IsWorking(), 20000);
        QTRY_COMPARE(start->text(), QStringLiteral("开始比较"));
        QVERIFY(Control<QLabel>(*window, "标签结果")->text().contains(QStringLiteral("已中断")));
    }

    // The folder and the options come back the next time the window is made.
    void keepsTheFolderAndOptions() {
        {
            // The first panel and its window are gone before the second panel is made. Both share
            // m_data, so the second panel can only get the values from what the first saved there.
            auto panel = m_data->MakePanel();
            QVERIFY(panel);
            OriginalityWindow* window = Open(*panel);
            Control<QLineEdit>(*window, "编辑框目录")->setText(QStringLiteral("/tmp/文章"));
            Control<QDoubleSpinBox>(*window, "编辑框阈值")->setValue(0.65);
            Control<QSpinBox>(*window, "编辑框片段")->setValue(7);
            window->close();
        }
        auto panel = m_data->MakePanel();
        OriginalityWindow* window = Open(*panel);
        QCOMPARE(Control<QLineEdit>(*window, "编辑框目录")->text(), QStringLiteral("/tmp/文章"));
        QCOMPARE(Control<QDoubleSpinBox>(*window, "编辑框阈值")->value(), 0.65);
        QCOMPARE(Control<QSpinBox>(*window, "编辑框片段")->value(), 7);
    }

    void aFolderThatCannotBeReadIsSaid() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        OriginalityWindow* window = Open(*panel);
        // Compare still returns for a folder that does not exist, because the button goes back to
        // idle.
        Compare(*window, m_data->dir.filePath(QStringLiteral("没有这个目录")));
        QVERIFY(Control<QLabel>(*window, "标签结果")
                    ->text()
                    .startsWith(QStringLiteral("无法读取文件夹")));
        QCOMPARE(Control<QTableWidget>(*window, "相似的文章")->rowCount(), 0);
    }
};

QTEST_MAIN(OriginalityWindowTest)
#include "test_originality_window.moc"
