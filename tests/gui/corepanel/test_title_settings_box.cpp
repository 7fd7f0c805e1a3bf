/*
 * Tests the title settings box: its controls start with the expected captions and states, and the
 * output-location radio buttons switch the box caption, the modeChanged signal and which controls
 * are enabled. They also check that what the box and GenerationBar save is what ReadSavedChoices
 * reads back, that the word-list buttons edit their lists through a modal TextInputDialog, and
 * that Load restores the controls and re-announces the mode. Helpers look controls up by object
 * name and set them directly. A renamed control therefore turns the lookup into a null pointer.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <tuple>

#include "core/settings/settings_file.h"
#include "core/workspace/core_panel.h"
#include "gui/common/accessibility.h"
#include "gui/common/text_input_dialog.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/title_settings_box.h"

using namespace proseloom;

namespace {

// The control names and captions are UTF-8 literals, so they must go through fromUtf8 to match the
// widgets' QString object names.
QString Q(const char* text) { return QString::fromUtf8(text); }

// findChild returns nullptr when no child has this name and type; Tick and Type dereference the
// result unchecked, so a wrong name crashes instead of failing.
QAbstractButton* Button(QWidget& box, const char* name) {
    return box.findChild<QAbstractButton*>(Q(name));
}

QLineEdit* Box(QWidget& box, const char* name) { return box.findChild<QLineEdit*>(Q(name)); }

// On a radio button, checking one unchecks the others of its group, which is how setup lambdas
// select an alternative; passing false is only meaningful for check boxes.
void Tick(QWidget& box, const char* name, bool on = true) { Button(box, name)->setChecked(on); }

void Type(QWidget& box, const char* name, const char* text) { Box(box, name)->setText(Q(text)); }

// std::tie makes a tuple of references, so == compares the listed fields one by one without
// TitleSettings needing operator==; a field left out here is never compared.
auto TitleFields(const TitleSettings& t) {
    return std::tie(t.source, t.minSentenceLength, t.removeFromArticle, t.stripSymbols,
                    t.randomLength, t.lengthMin, t.lengthMax, t.checkLength, t.lengthLimit,
                    t.cutWhenLong, t.clearTitle, t.insertWord, t.insertWords, t.insertIntoArticle,
                    t.avoidTags, t.insertPattern, t.insertCountMin, t.insertCountMax, t.sideWords,
                    t.eitherSide, t.leftWords, t.rightWords);
}

// Same field-by-field comparison for the output part of the settings, under the same rule that
// unlisted fields go unchecked.
auto OutputFields(const OutputSettings& o) {
    return std::tie(o.mode, o.folderCount, o.counterLetters, o.counterStart, o.duplicateMode,
                    o.encoding, o.path, o.extension);
}

// One entry per check box or radio button: object name, expected caption and whether it starts
// checked.
struct Check {
    const char* name;
    const char* caption;
    bool checked;
};

// Every check box and radio button of the box with its caption and first state.
constexpr Check kChecks[] = {
    {"单选框文章首行", "文章首行", true},
    {"单选框随机一句", "随机提取", false},
    {"选择框删除标题", "将标题从文章中删除", false},
    {"选择框清除符号", "清除标题中所有符号", false},
    {"选择框字数随机", "字数随机", false},
    {"选择框字数超出", "检测字数超出", true},
    {"单选框截取标题", "截取标题", true},
    {"单选框跳过", "跳过", false},
    {"选择框清空原标题", "清空原标题", false},
    {"选择框随机位置插入词", "随机位置插入词", false},
    {"选择框同时插入文章", "同时插入文章", false},
    {"选择框避开标签", "避开标签", false},
    {"选择框左右插入词", "左右插入词", false},
    {"选择框或左或右", "或左或右", false},
    {"单选框生成到目录", "生成到目录", true},
    {"单选框生成单文件", "生成到单个文件（累加）", false},
    {"单选框生成到递变站群", "生成到递变站群", false},
    {"选择框多目录", "同时生成目录数：", false},
    {"单选框递进字母", "字母", false},
    {"单选框递进数字", "数字", true},
    {"单选框跳过重复", "跳过", true},
    {"单选框重命名", "重命名", false},
    {"单选框覆盖", "覆盖", false},
    {"单选框GBK", "GBK", true},
    {"单选框UTF8", "UTF-8", false},
    {"单选框Unicode", "Unicode", false},
};

// Line edits by object name with the text each must hold before any change.
constexpr std::pair<const char*, const char*> kEdits[] = {
    {"编辑框随机提取最少字数", "10"},
    {"编辑框字数最少", "30"},
    {"编辑框字数最多", "50"},
    {"编辑框字数", "200"},
    {"编辑框插入组合", "<b>?</b>"},
    {"编辑框次数1", "2"},
    {"编辑框次数2", "4"},
    {"编辑框目录数", "100"},
    {"编辑框递进起始值", "1"},
};

// A control setup of the box and the bar, and what the command line must then read.
struct SavedCase {
    // Case label, passed to QVERIFY2 so a failure names the case.
    const char* what;
    // Changes controls on a fresh box and bar.
    std::function<void(TitleSettingsBox&, GenerationBar&)> setup;
    std::function<void(RunChoices&)> expect;  // applied to the defaults
};

// Each case starts from freshly built widgets and a default RunChoices, so expect lists only what
// setup changed and every other field must still read back as its default.
std::vector<SavedCase> SavedCases() {
    return {
        {"defaults", [](TitleSettingsBox&, GenerationBar&) {}, [](RunChoices&) {}},
        {"random sentence",
         [](TitleSettingsBox& b, GenerationBar&) {
             Tick(b, "单选框随机一句");
             Type(b, "编辑框随机提取最少字数", "6");
             Tick(b, "选择框删除标题");
             Tick(b, "选择框清除符号");
         },
         [](RunChoices& c) {
             c.settings.title.source = TitleSource::RandomSentence;
             c.settings.title.minSentenceLength = 6;
             c.settings.title.removeFromArticle = true;
             c.settings.title.stripSymbols = true;
         }},
        {"length",
         [](TitleSettingsBox& b, GenerationBar&) {
             Tick(b, "选择框字数随机");
             Type(b, "编辑框字数最少", "12");
             Type(b, "编辑框字数最多", "40");
             // Unticking a check box: checkLength must then read false.
             Tick(b, "选择框字数超出", false);
             Type(b, "编辑框字数", "80");
             // Checking this radio unchecks 单选框截取标题, which is why cutWhenLong reads back false.
             Tick(b, "单选框跳过");
         },
         [](RunChoices& c) {
             TitleSettings& t = c.settings.title;
             t.randomLength = true;
             t.lengthMin = 12;
             t.lengthMax = 40;
             t.checkLength = false;
             t.lengthLimit = 80;
             t.cutWhenLong = false;
         }},
        {"decoration and word lists",
         [](TitleSettingsBox& b, GenerationBar&) {
             for (const char* name :
                  {"选择框清空原标题", "选择框随机位置插入词", "选择框同时插入文章",
                   "选择框避开标签", "选择框左右插入词", "选择框或左或右"})
                 Tick(b, name);
             Type(b, "编辑框插入组合", "<i>?</i>");
             Type(b, "编辑框次数1", "1");
             Type(b, "编辑框次数2", "3");
             // Word lists go in with their \r\n line ends and must come back byte for byte,
             // including the leading blank line of the right list.
             b.SetWords(WordList::Insert, Q("北京\r\n上海"));
             b.SetWords(WordList::Left, Q("【热】"));
             b.SetWords(WordList::Right, Q("\r\n-新"));
         },
         [](RunChoices& c) {
             TitleSettings& t = c.settings.title;
             t.clearTitle = t.insertWord = t.insertIntoArticle = t.avoidTags = true;
             t.sideWords = t.eitherSide = true;
             t.insertPattern = "<i>?</i>";
             t.insertCountMin = 1;
             t.insertCountMax = 3;
             t.insertWords = "北京\r\n上海";
             t.leftWords = "【热】";
             t.rightWords = "\r\n-新";
         }},
        {"single file",
         [](TitleSettingsBox& b, GenerationBar& bar) {
             Tick(b, "单选框生成单文件");
             Tick(b, "单选框重命名");
             Tick(b, "单选框UTF8");
             // Box accepts any QWidget, so the same lookup reaches the bar's edits; the path and
             // count come from the bar, not the box.
             Box(bar, "编辑框保存路径")->setText(Q("/tmp/全部.htm"));
             Type(bar, "编辑框生成数", "7");
         },
         [](RunChoices& c) {
             OutputSettings& o = c.settings.output;
             o.mode = OutputMode::SingleFile;
             o.duplicateMode = DuplicateMode::Rename;
             o.encoding = TextEncoding::Utf8;
             o.path = "/tmp/全部.htm";
             c.count = 7;
         }},
        {"site group",
         [](TitleSettingsBox& b, GenerationBar&) {
             Tick(b, "单选框生成到递变站群");
             Tick(b, "单选框递进字母");
             Type(b, "编辑框递进起始值", "5");
             Tick(b, "单选框覆盖");
             Tick(b, "单选框Unicode");
         },
         [](RunChoices& c) {
             OutputSettings& o = c.settings.output;
             o.mode = OutputMode::SiteGroup;
             o.counterLetters = true;
             o.counterStart = 5;
             o.duplicateMode = DuplicateMode::Overwrite;
             // The 单选框Unicode radio corresponds to the Utf16Le encoding.
             o.encoding = TextEncoding::Utf16Le;
         }},
        {"several folders",
         [](TitleSettingsBox& b, GenerationBar& bar) {
             Tick(b, "选择框多目录");
             Type(b, "编辑框目录数", "7");
             Type(bar, "编辑框扩展名", "txt");
         },
         [](RunChoices& c) {
             c.settings.output.folderCount = 7;
             c.settings.output.extension = "txt";
         }},
    };
}

// Answers the word-list dialog once it is open: its prompt, then the text typed and confirmed
// (or cancelled when confirm is false).
void AnswerWordDialog(QString& prompt, const QString& text, bool confirm) {
    // A zero-delay timer fires only once an event loop runs, which is the modal loop started by
    // the button's click. prompt is captured by reference, so the caller's QString must outlive
    // that click; text and confirm are copied.
    QTimer::singleShot(0, [&prompt, text, confirm] {
        // The dialog opened by the click is the active modal widget. If it is missing, QVERIFY
        // records the failure but returns only from this lambda.
        auto* dialog = qobject_cast<TextInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        prompt = dialog->findChild<QLabel*>(QStringLiteral("编辑框提示"))->text();
        dialog->findChild<QPlainTextEdit*>()->setPlainText(text);
        // Confirm or Cancel ends the modal loop, so control returns to the test after the click.
        confirm ? dialog->Confirm() : dialog->Cancel();
    });
}

}  // namespace

class TitleSettingsBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Compares every listed control against kChecks and kEdits, then the three word buttons, the
    // accessible name of the pattern edit, and that UnnamedControls reports nothing for the box.
    void controlsStartAsTheFormHasThem() {
        TitleSettingsBox box;
        QCOMPARE(box.objectName(), Q("分组框标题"));
        for (const Check& check : kChecks) {
            QAbstractButton* control = Button(box, check.name);
            QVERIFY2(control, check.name);
            QCOMPARE(control->text(), Q(check.caption));
            QVERIFY2(control->isChecked() == check.checked, check.name);
        }
        for (auto [name, text] : kEdits) {
            QVERIFY2(Box(box, name), name);
            QCOMPARE(Box(box, name)->text(), Q(text));
        }
        QCOMPARE(Button(box, "按钮插入词组")->text(), Q("词组.."));
        QCOMPARE(Button(box, "按钮左边词组")->text(), Q("左边词组"));
        QCOMPARE(Button(box, "按钮右边词组")->text(), Q("右边词组"));
        QCOMPARE(Box(box, "编辑框插入组合")->accessibleName(), Q("组合"));
        QCOMPARE(UnnamedControls(&box), QStringList());
    }

    void locationChoiceSetsCaptionAndEnabledControls() {
        TitleSettingsBox box;
        std::vector<OutputMode> modes;
        // Every modeChanged emission is recorded; after each tick the last one must be the new
        // mode.
        connect(&box, &TitleSettingsBox::modeChanged, this,
                [&modes](OutputMode mode) { modes.push_back(mode); });
        const struct {
            const char* radio;
            OutputMode mode;
            const char* caption;
        } cases[] = {
            {"单选框生成单文件", OutputMode::SingleFile,
             "生成到单个文件：在主界面最下方输入文件路径"},
            {"单选框生成到递变站群", OutputMode::SiteGroup,
             "生成到递变站群：输入递变路径，可引用<标题>，* 代表递进值"},
            {"单选框生成到目录", OutputMode::ToFolder, "生成到目录：在主界面最下方输入保存目录"},
        };
        // Ticking this first makes the folder-count edit's enabled state depend on the mode alone;
        // unticking it at the end shows the check box also disables it.
        Tick(box, "选择框多目录");
        // The order ends on ToFolder, the starting mode, so each tick is a real change from the
        // previous mode.
        for (const auto& c : cases) {
            Tick(box, c.radio);
            QCOMPARE(box.Mode(), c.mode);
            QCOMPARE(box.title(), Q(c.caption));
            QVERIFY(!modes.empty() && modes.back() == c.mode);
            const bool folder = c.mode == OutputMode::ToFolder;
            const bool site = c.mode == OutputMode::SiteGroup;
            QCOMPARE(Button(box, "选择框多目录")->isEnabled(), folder);
            QCOMPARE(Box(box, "编辑框目录数")->isEnabled(), folder);
            for (const char* name : {"单选框递进字母", "单选框递进数字", "编辑框递进起始值"})
                QCOMPARE(box.findChild<QWidget*>(Q(name))->isEnabled(), site);
        }
        Tick(box, "选择框多目录", false);
        QVERIFY(!Box(box, "编辑框目录数")->isEnabled());
    }

    // Both programs must pick the same settings: what the box and bar save is what the command
    // line reads. One settings file for all cases, so a stale key of an earlier case shows.
    void savedControlsAreWhatTheCommandLineReads() {
        // QTemporaryDir deletes the directory and the settings file when the test ends.
        QTemporaryDir dir;
        SettingsFile file;
        QVERIFY(file.Open(dir.filePath(QStringLiteral("设置.ini")).toStdString()));
        // The file is shared by all cases while box and bar are rebuilt, so every key must be
        // written on each Save; a key left from an earlier case would make the read differ.
        for (const SavedCase& c : SavedCases()) {
            TitleSettingsBox box;
            GenerationBar bar;
            c.setup(box, bar);
            box.Save(file);
            bar.Save(file);
            // Defaults first, then the case's changes, giving what the command line should read.
            RunChoices expected;
            c.expect(expected);
            const RunChoices read = ReadSavedChoices(file);
            QVERIFY2(TitleFields(read.settings.title) == TitleFields(expected.settings.title),
                     c.what);
            QVERIFY2(OutputFields(read.settings.output) == OutputFields(expected.settings.output),
                     c.what);
            QVERIFY2(read.count == expected.count, c.what);
        }
    }

    void wordButtonsEditTheirListsInTheTextDialog() {
        TitleSettingsBox box;
        const struct {
            const char* button;
            WordList list;
            const char* prompt;
        } cases[] = {{"按钮插入词组", WordList::Insert, "输入词组："},
                     {"按钮左边词组", WordList::Left, "输入左边词组："},
                     {"按钮右边词组", WordList::Right, "输入右边词组："}};
        // Each list is first confirmed with new text, then edited and cancelled, which must leave
        // it unchanged.
        for (const auto& c : cases) {
            QString prompt;
            // The answer is queued before the click because click blocks inside the dialog's modal
            // loop.
            AnswerWordDialog(prompt, Q("北京\n上海"), true);
            Button(box, c.button)->click();
            QCOMPARE(prompt, Q(c.prompt));
            QCOMPARE(box.Words(c.list), Q("北京\n上海"));
            AnswerWordDialog(prompt, Q("丢掉"), false);
            Button(box, c.button)->click();
            QCOMPARE(box.Words(c.list), Q("北京\n上海"));
        }
    }

    // The inner scope saves and destroys one box; a second box then loads from the same file.
    void loadRestoresTheControlsAndTheMode() {
        QTemporaryDir dir;
        SettingsFile file;
        QVERIFY(file.Open(dir.filePath(QStringLiteral("设置.ini")).toStdString()));
        {
            TitleSettingsBox box;
            Tick(box, "单选框生成到递变站群");
            Tick(box, "单选框跳过");
            Type(box, "编辑框字数", "99");
            box.SetWords(WordList::Left, Q("甲\r\n乙"));
            box.Save(file);
        }
        TitleSettingsBox box;
        GenerationBar bar;
        // Connected before Load, so the mode that Load emits reaches the bar.
        connect(&box, &TitleSettingsBox::modeChanged, &bar, &GenerationBar::ShowMode);
        box.Load(file);
        QCOMPARE(box.Mode(), OutputMode::SiteGroup);
        QVERIFY(Button(box, "单选框跳过")->isChecked());
        QVERIFY(!Button(box, "单选框截取标题")->isChecked());
        QCOMPARE(Box(box, "编辑框字数")->text(), Q("99"));
        // Saved as "甲\r\n乙", the list comes back from Words with \n line ends.
        QCOMPARE(box.Words(WordList::Left), Q("甲\n乙"));
        QVERIFY(Box(box, "编辑框递进起始值")->isEnabled());
        // ShowMode sets the bar's 标签保存 label for the site-group mode.
        QCOMPARE(bar.findChild<QWidget*>(Q("标签保存"))->property("text").toString(),
                 Q("递变路径："));
    }
};

QTEST_MAIN(TitleSettingsBoxTest)
#include "test_title_settings_box.moc"
