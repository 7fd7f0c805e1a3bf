/*
 * Builds the encoding-conversion tab: a source box, a grid of conversion and count buttons, a
 * character-reference group and a result box. Each conversion button sends its CodecOp, the source
 * text and the options read from the check and radio boxes at click time to ConvertText. On
 * success the result box is filled; on failure the user gets a warning. Count buttons measure the
 * source text and show the number in an information box, and the swap button exchanges the two
 * boxes' text.
 */
#include "gui/texttools/codec_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "core/texttools/text_count.h"
#include "gui/common/prompter.h"

namespace proseloom {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The conversion buttons in their rows.
struct CodecButton {
    // A null name ends a row early; the padding entries of shorter rows have it.
    const char* name;
    const char* caption;
    CodecOp op;
};

// Three rows of at most eight buttons, with missing entries value-initialised to a null name. Row
// 0 fills columns 0 to 7, row 1 fills 0 to 6 and row 2 fills 0 to 5, and BuildButtons puts the
// count buttons exactly into the cells this leaves free: 字数 at row 1 column 7, and 空格数 and 行数 at
// row 2 columns 6 and 7.
const CodecButton kRows[][8] = {
    {{"按钮URL编码", "URL编码", CodecOp::UrlEncode},
     {"按钮URL解码", "URL解码", CodecOp::UrlDecode},
     {"按钮汉字到USC2", "汉字到USC2", CodecOp::JsEscape},
     {"按钮USC2到汉字", "USC2到汉字", CodecOp::JsUnescape},
     {"按钮base64编码", "base64编码", CodecOp::Base64},
     {"按钮base64解码", "base64解码", CodecOp::Unbase64},
     {"按钮POST数据转换", "POST数据转换", CodecOp::FormToQuery},
     {"按钮生成易格式文本", "生成易格式文本", CodecOp::Quoted}},
    {{"按钮简到繁体", "简到繁体", CodecOp::Traditional},
     {"按钮繁到简体", "繁到简体", CodecOp::Simplified},
     {"按钮字母大写", "字母大写", CodecOp::Upper},
     {"按钮字母小写", "字母小写", CodecOp::Lower},
     {"按钮字符全角", "字符全角", CodecOp::FullWidth},
     {"按钮字符半角", "字符半角", CodecOp::HalfWidth},
     {"按钮网页转义符解码", "网页转义符解码", CodecOp::HtmlUnescape}},
    {{"按钮字符到代码", "字符到代码", CodecOp::Dec},
     {"按钮代码到字符", "代码到字符", CodecOp::Undec},
     {"按钮十六制编码", "十六制编码", CodecOp::Hex},
     {"按钮十六制解码", "十六制解码", CodecOp::Unhex},
     {"按钮二进制编码", "二进制编码", CodecOp::Bin},
     {"按钮二进制解码", "二进制解码", CodecOp::Unbin}},
};

}  // namespace

CodecWindow::CodecWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("CodecWindow"), QStringLiteral("编码转换器"),
                     QStringLiteral("编码转换器"), parent) {
    // Every control already exists when RestoreControls is called.
    BuildControls();
    RestoreControls();
}

void CodecWindow::BuildControls() {
    m_source = TextBox("编辑框源文本", QStringLiteral("http://www.example.com/搜索?q=中国abc"));
    m_result = TextBox("编辑框结果");
    auto* sourceHead = new QHBoxLayout;
    sourceHead->addWidget(Label(QStringLiteral(" 源文本 ："), m_source));
    sourceHead->addStretch(1);
    sourceHead->addWidget(
        PasteButton("按钮粘贴", QStringLiteral("粘贴"), m_source, QStringLiteral("源文本")));

    m_utf8 = CheckBox("选择框UTF8", QStringLiteral("UTF-8"), true);
    m_encodeAll = CheckBox("选择框全编码", QStringLiteral("编码&&="));
    m_perLine = CheckBox("选择框逐行URL", QStringLiteral("逐行URL"), true);
    auto* bench = new QHBoxLayout;
    // The button grid gets stretch 1 and the reference group none, so extra width goes to the
    // grid.
    bench->addLayout(BuildButtons(), 1);
    bench->addWidget(BuildReferenceGroup());

    QPushButton* swap = Button("按钮交换", QStringLiteral("↑↓"));
    // The caption is only arrows, so assistive tools get a spoken name instead.
    swap->setAccessibleName(QStringLiteral("交换源文本和转换结果"));
    auto* resultHead = new QHBoxLayout;
    resultHead->addWidget(Label(QStringLiteral(" 转换结果："), m_result));
    resultHead->addStretch(1);
    resultHead->addWidget(swap);
    resultHead->addWidget(CopyButton("按钮复制", QStringLiteral("复制"), m_result));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sourceHead);
    // Both text boxes take stretch 1 and share extra height equally, while the head rows and the
    // bench keep their natural height.
    layout->addWidget(m_source, 1);
    layout->addLayout(bench);
    layout->addLayout(resultHead);
    layout->addWidget(m_result, 1);
    connect(swap, &QPushButton::clicked, this, &CodecWindow::Swap);
}

// Lays out kRows row by row from column 0, then places the four count buttons in the cells the
// shorter rows leave free, and the three URL options in row 3.
QGridLayout* CodecWindow::BuildButtons() {
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& buttons : kRows) {
        int column = 0;
        for (const CodecButton& b : buttons) {
            if (!b.name) break;
            QPushButton* button = Button(b.name, QString::fromUtf8(b.caption));
            const CodecOp op = b.op;
            // Capturing op by value gives each button its own operation.
            connect(button, &QPushButton::clicked, this, [this, op] { Convert(op); });
            grid->addWidget(button, row, column++);
        }
        ++row;
    }
    QPushButton* chars = Button("按钮字数", QStringLiteral("字数"));
    chars->setToolTip(QStringLiteral("右击：剪贴板文本在源文本中出现的次数"));
    // With this policy a right click emits customContextMenuRequested, which is connected to
    // CountOccurrences instead of opening a menu.
    chars->setContextMenuPolicy(Qt::CustomContextMenu);
    QPushButton* spaces = Button("按钮空格数", QStringLiteral("空格数"));
    QPushButton* lines = Button("按钮行数", QStringLiteral("行数"));
    QPushButton* size = Button("按钮长度", QStringLiteral("长度"));
    grid->addWidget(chars, 1, 7);
    grid->addWidget(spaces, 2, 6);
    grid->addWidget(lines, 2, 7);
    grid->addWidget(size, 3, 7);
    auto* options = new QHBoxLayout;
    // The three option boxes are created in BuildControls before BuildButtons is called; called
    // any earlier, these pointers would still be null.
    for (QWidget* option : {m_utf8, m_encodeAll, m_perLine}) options->addWidget(option);
    options->addStretch(1);
    // Options span columns 0 to 6 of row 3, leaving column 7 for 长度.
    grid->addLayout(options, 3, 0, 1, 7);

    connect(chars, &QPushButton::clicked, this, [this] {
        ShowCount(QStringLiteral("字数"), std::to_string(CountCharacters(BoxText(m_source))));
    });
    connect(chars, &QPushButton::customContextMenuRequested, this, &CodecWindow::CountOccurrences);
    connect(spaces, &QPushButton::clicked, this, [this] {
        ShowCount(QStringLiteral("空格数"), std::to_string(CountSpaces(BoxText(m_source))));
    });
    connect(lines, &QPushButton::clicked, this, [this] {
        ShowCount(QStringLiteral("行数"), std::to_string(CountLines(BoxText(m_source))));
    });
    connect(size, &QPushButton::clicked, this, [this] {
        // 长度 counts bytes after conversion to GB18030, so a common Chinese character such as 中
        // counts 2 bytes here, not the 3 it takes in UTF-8.
        ShowCount(QStringLiteral("长度"), SizeText(Utf8ToGb18030(BoxText(m_source)).size()));
    });
    return grid;
}

// The three radio buttons share one QButtonGroup and so are exclusive. Hex starts checked and is
// kept in no member; ReadOptions recognises it only because neither of the other two is checked.
QWidget* CodecWindow::BuildReferenceGroup() {
    auto* group =
        new QGroupBox(QStringLiteral("网页转义符(CharacterReference和UCS2)编解码专区"), this);
    auto* forms = new QButtonGroup(this);
    m_decimal = RadioButton(forms, "单选框CR十", QStringLiteral("CR十进制"));
    QRadioButton* hex = RadioButton(forms, "单选框CR十六", QStringLiteral("CR十六进制"));
    m_ucs2 = RadioButton(forms, "单选框UCS2", QStringLiteral("UCS2"));
    hex->setChecked(true);
    m_ascii = CheckBox("选择框ACSII", QStringLiteral("编码ASCII"));
    m_newlines = CheckBox("选择框编码换行", QStringLiteral("编码换行"));
    QPushButton* encode = Button("按钮编码", QStringLiteral("编码"));
    QPushButton* decode = Button("按钮解码", QStringLiteral("解码"));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_decimal, hex, m_ucs2, m_ascii,
                                                           m_newlines, encode, decode})
        widget->setParent(group);
    // The group's title says what these encode: the buttons say it too.
    encode->setAccessibleName(QStringLiteral("网页转义符编码"));
    decode->setAccessibleName(QStringLiteral("网页转义符解码（按类型）"));

    auto* layout = new QGridLayout(group);
    auto* type = new QLabel(QStringLiteral("类型："), group);
    layout->addWidget(type, 0, 0);
    layout->addWidget(m_decimal, 0, 1);
    layout->addWidget(hex, 0, 2);
    layout->addWidget(m_ucs2, 0, 3);
    layout->addWidget(m_ascii, 1, 1);
    layout->addWidget(m_newlines, 1, 2);
    layout->addWidget(encode, 2, 1);
    layout->addWidget(decode, 2, 2);
    connect(encode, &QPushButton::clicked, this, [this] { Convert(CodecOp::RefEncode); });
    connect(decode, &QPushButton::clicked, this, [this] { Convert(CodecOp::RefDecode); });
    return group;
}

// The options are read again on every conversion, so a changed box applies to the next click with
// no signal needed.
CodecOptions CodecWindow::ReadOptions() const {
    CodecOptions options;
    options.urlUtf8 = m_utf8->isChecked();
    options.encodeAmpEq = m_encodeAll->isChecked();
    options.urlPerLine = m_perLine->isChecked();
    // Tests decimal first, then UCS2, and falls back to hexadecimal: with hex checked both tests
    // are false.
    options.references.form = m_decimal->isChecked() ? ReferenceForm::Decimal
                              : m_ucs2->isChecked()  ? ReferenceForm::Ucs2
                                                     : ReferenceForm::Hexadecimal;
    options.references.ascii = m_ascii->isChecked();
    options.references.newlines = m_newlines->isChecked();
    return options;
}

void CodecWindow::Convert(CodecOp op) {
    Result<std::string> result = ConvertText(op, BoxText(m_source), ReadOptions());
    // On failure the result box keeps its earlier text.
    if (!result) return CurrentPrompter().Warn(this, windowTitle(), Q(result.Message()));
    ShowText(m_result, *result);
}

void CodecWindow::Swap() {
    // The source is copied first because the next line overwrites it; for source "a" and result
    // "b", the source ends as "b" and the result as "a".
    std::string source = BoxText(m_source);
    ShowText(m_source, BoxText(m_result));
    ShowText(m_result, source);
}

void CodecWindow::ShowCount(const QString& title, const std::string& count) {
    CurrentPrompter().Inform(this, title, Q(count));
}

void CodecWindow::CountOccurrences() {
    const QString needle = QApplication::clipboard()->text();
    const std::int64_t count =
        proseloom::CountOccurrences(BoxText(m_source), ToCrLf(needle.toStdString()));
    // The title carries the clipboard text itself, for example "abc的出现数量" when the clipboard holds
    // abc.
    ShowCount(needle + QStringLiteral("的出现数量"), std::to_string(count));
}

}  // namespace proseloom
