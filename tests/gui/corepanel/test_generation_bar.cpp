/*
 * Checks GenerationBar, the row of save path, extension and count boxes with its run buttons. It
 * covers initial captions and accessible names, the digit-only count box, and how the output mode
 * changes the path label, extension box and chooser. The delete button asks before removing
 * output, flashes a result caption, never follows a link and refuses the protected data folder.
 * Dialogs go through a RecordingPrompter installed by ScopedPrompter for the slot's scope. Tests
 * queue its answers and fileAnswers, then read back its calls to see which kind of dialog was
 * asked and with what title or text.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui/common/accessibility.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/support/recording_prompter.h"

using namespace proseloom;
namespace fs = std::filesystem;

namespace {

// Converts a UTF-8 literal, so the Chinese object names and captions in this file compare
// correctly.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Returns null when no button has that name; Caption dereferences the result without a check.
QAbstractButton* Button(GenerationBar& bar, const char* name) {
    return bar.findChild<QAbstractButton*>(Q(name));
}

QLineEdit* Box(GenerationBar& bar, const char* name) { return bar.findChild<QLineEdit*>(Q(name)); }

QString Caption(GenerationBar& bar, const char* name) { return Button(bar, name)->text(); }

// Creates missing parent folders, then writes one "x" so the file exists and is not empty.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

}  // namespace

class GenerationBarTest : public QObject {
    Q_OBJECT

private slots:
    void controlsStartAsTheFormHasThem() {
        GenerationBar bar;
        QCOMPARE(bar.objectName(), Q("生成图片框"));
        QCOMPARE(bar.findChild<QLabel*>(Q("标签保存"))->text(), Q("保存目录："));
        QCOMPARE(Box(bar, "编辑框保存路径")->text(), QString::fromStdString(DefaultSavePath()));
        QCOMPARE(Box(bar, "编辑框扩展名")->text(), Q("htm"));
        QCOMPARE(Box(bar, "编辑框生成数")->text(), Q("100"));
        const std::pair<const char*, const char*> buttons[] = {
            {"按钮选择", ".."},   {"按钮删除", "×"},      {"按钮生成", "生成"},
            {"按钮预览", "预览"}, {"按钮标题", "标题.."}, {"选项", "选项.."}};
        for (auto [name, caption] : buttons) QCOMPARE(Caption(bar, name), Q(caption));
        QCOMPARE(Box(bar, "编辑框生成数")->accessibleName(), Q("生成数"));
        // UnnamedControls must report no controls at all for the whole bar.
        QCOMPARE(UnnamedControls(&bar), QStringList());
    }

    // 生成数 takes digits only: letters, signs, full-width digits and a tenth digit are refused as
    // they are typed.
    void countBoxTakesDigitsOnly() {
        // The bar is shown and the box focused so simulated key presses are typed as a person's
        // would be; selectAll makes the first key replace the initial "100".
        GenerationBar bar;
        bar.show();
        QLineEdit* count = Box(bar, "编辑框生成数");
        count->setFocus();
        count->selectAll();
        // From "1a-2+b 3" only 1, 2 and 3 are kept; the full-width 3 sent next is refused too,
        // giving "123".
        QTest::keyClicks(count, Q("1a-2+b 3"));
        // A full-width digit, as an input method would type it.
        QTest::sendKeyEvent(QTest::Click, count, Qt::Key_unknown, Q("３"), Qt::NoModifier);
        QCOMPARE(count->text(), Q("123"));
        // Input stops at nine digits: "123" takes 456789, then "0123" is refused, leaving
        // "123456789".
        QTest::keyClicks(count, Q("4567890123"));
        QCOMPARE(count->text(), Q("123456789"));
        count->selectAll();
        // After Backspace empties the box, letters are still refused, so an empty count is allowed
        // to stay.
        QTest::keyClick(count, Qt::Key_Backspace);
        QTest::keyClicks(count, Q("abc"));
        QCOMPARE(count->text(), QString());
    }

    void modeSetsPathLabelAndExtensionBox() {
        GenerationBar bar;
        // Each mode sets its own label, and only ToFolder leaves the extension box enabled.
        const std::pair<OutputMode, const char*> cases[] = {{OutputMode::SingleFile, "文件路径："},
                                                            {OutputMode::SiteGroup, "递变路径："},
                                                            {OutputMode::ToFolder, "保存目录："}};
        for (auto [mode, label] : cases) {
            bar.ShowMode(mode);
            QCOMPARE(bar.findChild<QLabel*>(Q("标签保存"))->text(), Q(label));
            QCOMPARE(Box(bar, "编辑框扩展名")->isEnabled(), mode == OutputMode::ToFolder);
        }
    }

    void browseUsesAFolderOrAFileChooserByMode() {
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        GenerationBar bar;
        Box(bar, "编辑框保存路径")->setText(Q("/tmp/甲/"));
        // Two queued answers: a folder first, then an empty list, which the chooser treats as
        // cancel so the path stays.
        prompter.fileAnswers = {{Q("/tmp/乙")}, {}};
        bar.ChoosePath();
        QCOMPARE(prompter.calls.last().kind, Q("folder"));
        QCOMPARE(bar.Path(), Q("/tmp/乙"));
        bar.ChoosePath();  // cancelled
        QCOMPARE(bar.Path(), Q("/tmp/乙"));

        // In SingleFile mode the same button opens a save-file chooser with its own title instead
        // of a folder chooser.
        bar.ShowMode(OutputMode::SingleFile);
        prompter.fileAnswers = {{Q("/tmp/全部.txt")}};
        Button(bar, "按钮选择")->click();
        QCOMPARE(prompter.calls.last().kind, Q("save"));
        QCOMPARE(prompter.calls.last().title, Q("选择文件路径："));
        QCOMPARE(bar.Path(), Q("/tmp/全部.txt"));
    }

    void deleteAsksThenDeletesAndFlashesItsCaption() {
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        QTemporaryDir dir;
        const fs::path out = fs::path(dir.path().toStdString()) / "原创文章";
        Touch(out / "1" / "天气.htm");
        GenerationBar bar;
        // The trailing slash marks a folder path, as the bar holds it.
        Box(bar, "编辑框保存路径")->setText(QString::fromStdString(out.string() + "/"));

        // Cancel leaves the folder and caption as they were, after an okcancel question naming the
        // path.
        prompter.answers = {Answer::Cancel};
        bar.DeleteOutputNow();
        QCOMPARE(prompter.calls.last().kind, Q("okcancel"));
        QCOMPARE(prompter.calls.last().text, Q("确定要删除目录吗\r\n\r\n") + bar.Path());
        QVERIFY(fs::exists(out));
        QCOMPARE(Caption(bar, "按钮删除"), Q("×"));

        prompter.answers = {Answer::Yes};
        bar.DeleteOutputNow();
        QVERIFY(!fs::exists(out));
        QCOMPARE(Caption(bar, "按钮删除"), Q("OK"));
        // QTRY polls the event loop, giving the caption's reset timer up to 2000 ms to fire.
        QTRY_COMPARE_WITH_TIMEOUT(Caption(bar, "按钮删除"), Q("×"), 2000);

        // Yes with the folder already gone shows "><" instead of "OK".
        prompter.answers = {Answer::Yes};  // nothing left to delete
        bar.DeleteOutputNow();
        QCOMPARE(Caption(bar, "按钮删除"), Q("><"));

        const int asked = prompter.calls.size();
        // SiteGroup mode deletes nothing and asks nothing, so the call count does not grow.
        bar.ShowMode(OutputMode::SiteGroup);
        bar.DeleteOutputNow();
        QCOMPARE(prompter.calls.size(), asked);
    }

    // In SingleFile mode the path is one file, and the question asks about a file rather than a
    // folder.
    void deleteRemovesTheFileOfASingleFileRun() {
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        QTemporaryDir dir;
        const fs::path file = fs::path(dir.path().toStdString()) / "全部.htm";
        Touch(file);
        GenerationBar bar;
        bar.ShowMode(OutputMode::SingleFile);
        Box(bar, "编辑框保存路径")->setText(QString::fromStdString(file.string()));
        prompter.answers = {Answer::Yes};
        bar.DeleteOutputNow();
        QVERIFY(prompter.calls.last().text.startsWith(Q("确定要删除文件吗")));
        QVERIFY(!fs::exists(file));
        QCOMPARE(Caption(bar, "按钮删除"), Q("OK"));
    }

    // A save path that is a link to another folder, written with its trailing slash: only the
    // link goes, never what it points to.
    void deleteNeverFollowsALinkOutOfTheFolder() {
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        QTemporaryDir dir;
        const fs::path base(dir.path().toStdString());
        Touch(base / "别处" / "留着.htm");
        fs::create_directory_symlink(base / "别处", base / "链接");
        GenerationBar bar;
        Box(bar, "编辑框保存路径")->setText(QString::fromStdString((base / "链接").string() + "/"));
        prompter.answers = {Answer::Yes};
        bar.DeleteOutputNow();
        QVERIFY(fs::exists(base / "别处" / "留着.htm"));
        // symlink_status looks at the link itself, so this proves the link was removed while the
        // folder it pointed to kept its file.
        QVERIFY(!fs::exists(fs::symlink_status(base / "链接")));
    }

    void deleteLeavesTheDataFolderAndWhatHoldsIt() {
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        QTemporaryDir dir;
        const fs::path base(dir.path().toStdString());
        const fs::path data = base / "数据";
        Touch(data / "程序数据" / "模板.db");
        GenerationBar bar;
        bar.SetProtectedFolder(QString::fromStdString(data.string()));
        // The protected folder's parent, the folder itself and a folder inside it are each refused
        // with a warning, nothing is deleted and the caption shows "><".
        for (const fs::path& target : {base, data, data / "程序数据"}) {
            Box(bar, "编辑框保存路径")->setText(QString::fromStdString(target.string() + "/"));
            prompter.answers = {Answer::Yes};
            bar.DeleteOutputNow();
            QCOMPARE(prompter.calls.last().kind, Q("warn"));
            QVERIFY(fs::exists(data / "程序数据" / "模板.db"));
            QCOMPARE(Caption(bar, "按钮删除"), Q("><"));
        }
    }

    // Each click flips the caption between "关闭.." and "标题.." and emits titleBoxToggled with the
    // new open state, true first.
    void titleButtonTogglesTheSettingsBox() {
        GenerationBar bar;
        QSignalSpy toggled(&bar, &GenerationBar::titleBoxToggled);
        Button(bar, "按钮标题")->click();
        QCOMPARE(Caption(bar, "按钮标题"), Q("关闭.."));
        Button(bar, "按钮标题")->click();
        QCOMPARE(Caption(bar, "按钮标题"), Q("标题.."));
        QCOMPARE(toggled.size(), 2);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QCOMPARE(toggled.at(1).at(0).toBool(), false);
    }

    // The run buttons only emit their signals, once per click; their captions are set from
    // outside.
    void runButtonsReportTheirPressesAndShowCaptions() {
        GenerationBar bar;
        QSignalSpy generate(&bar, &GenerationBar::generateClicked);
        QSignalSpy preview(&bar, &GenerationBar::previewClicked);
        QSignalSpy options(&bar, &GenerationBar::optionsClicked);
        Button(bar, "按钮生成")->click();
        Button(bar, "按钮预览")->click();
        Button(bar, "选项")->click();
        QCOMPARE(generate.size(), 1);
        QCOMPARE(preview.size(), 1);
        QCOMPARE(options.size(), 1);
        bar.SetGenerateCaption(Q("稍等"));
        bar.SetPreviewCaption(Q("停止"));
        QCOMPARE(Caption(bar, "按钮生成"), Q("稍等"));
        QCOMPARE(Caption(bar, "按钮预览"), Q("停止"));
    }
};

QTEST_MAIN(GenerationBarTest)
#include "test_generation_bar.moc"
