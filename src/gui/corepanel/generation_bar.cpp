/*
 * Builds the bottom row of the core panel and turns its presses into actions or signals. The
 * output mode in m_mode, set through ShowMode, decides four things: the path label, whether the
 * extension box is enabled, whether ".." opens a folder picker or a save-file box, and whether the
 * delete button asks before it deletes. The delete button reports its outcome by briefly showing
 * another caption, which the single-shot timer turns back into "×" after kFlashMs. Generate,
 * preview and options presses are only re-emitted as signals, while the title button swaps its
 * caption and emits titleBoxToggled.
 */
#include "gui/corepanel/generation_bar.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QUrl>

#include "core/workspace/workspace.h"
#include "gui/common/accessibility.h"
#include "gui/common/control_persistence.h"
#include "gui/common/pick_folder.h"
#include "gui/common/prompter.h"

namespace proseloom {

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Must equal the caption the constructor gives the delete button, because the timer puts this text
// back after every flash.
const QString kDeleteCaption = QStringLiteral("×");
// The title button's caption doubles as its state: a click compares against this text to decide
// whether the box is being shown or hidden.
const QString kTitleCaption = QStringLiteral("标题..");
const QString kCloseCaption = QStringLiteral("关闭..");
constexpr int kFlashMs = 500;

// ToFolder breaks out to the shared return, so it and any value outside the three cases get the
// save-folder label.
const char* PathLabel(OutputMode mode) {
    switch (mode) {
        case OutputMode::SingleFile:
            return "文件路径：";
        case OutputMode::SiteGroup:
            return "递变路径：";
        case OutputMode::ToFolder:
            break;
    }
    return "保存目录：";
}

// "a/b/" names the folder b itself: with the slash a symbolic link b would be resolved and the
// folder it points to emptied instead of the link being removed.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // For example "out//" comes back as "out", while a lone "/" is kept because the loop stops at
    // one character.
    return path;
}

// A width of 0 leaves the edit free to stretch, which the path box relies on.
QLineEdit* Edit(const char* name, const QString& text, int width) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(Q(name));
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

QLabel* Label(const char* text, QWidget* buddy) {
    auto* label = new QLabel(Q(text));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Widths come from the advance of the digit 0: with a 7-pixel digit the extension box is 7*6+8 =
// 50 px and the count box 7*8+8 = 64 px.
GenerationBar::GenerationBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("生成图片框"));
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_path = Edit("编辑框保存路径", Q(DefaultSavePath()), 0);
    m_pathLabel = Label(PathLabel(m_mode), m_path);
    m_pathLabel->setObjectName(QStringLiteral("标签保存"));
    m_extension = Edit("编辑框扩展名", QStringLiteral("htm"), digit * 6 + 8);
    // The count box is kept in no member and the bar never reads it; its text reaches the settings
    // through Save and Load with the other controls.
    auto* count = Edit("编辑框生成数", QStringLiteral("100"), digit * 8 + 8);
    // Digits only (ASCII, nine at most, so the number fits): a letter would count as 0.
    count->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), count));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(m_pathLabel);
    // Stretch factor 1 gives the path box all spare width in the row.
    row->addWidget(m_path, 1);
    row->addWidget(m_choose = AddButton("按钮选择", ".."));
    row->addWidget(m_delete = AddButton("按钮删除", "×"));
    row->addWidget(Label("扩展名：", m_extension));
    row->addWidget(m_extension);
    row->addWidget(Label("生成数：", count));
    row->addWidget(count);
    row->addWidget(m_generate = AddButton("按钮生成", "生成"));
    row->addWidget(m_preview = AddButton("按钮预览", "预览"));
    row->addWidget(m_titleBox = AddButton("按钮标题", "标题.."));
    auto* options = AddButton("选项", "选项..");
    row->addWidget(options);
    // Both small buttons are sized to the text "OK" plus padding, so a flash caption fits without
    // resizing the row.
    for (QPushButton* small : {m_choose, m_delete})
        small->setFixedWidth(small->fontMetrics().horizontalAdvance(QStringLiteral("OK")) + 16);

    // Parented to the delete button so it is destroyed with it; single-shot so each flash restores
    // the caption once.
    m_flash = new QTimer(m_delete);
    m_flash->setSingleShot(true);
    m_flash->setInterval(kFlashMs);
    connect(m_flash, &QTimer::timeout, m_delete, [this] { m_delete->setText(kDeleteCaption); });
    connect(m_choose, &QPushButton::clicked, this, &GenerationBar::ChoosePath);
    // CustomContextMenu makes a right-click emit customContextMenuRequested instead of showing a
    // menu; here that opens the output location.
    m_choose->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_choose, &QPushButton::customContextMenuRequested, this, &GenerationBar::ShowLocation);
    connect(m_delete, &QPushButton::clicked, this, &GenerationBar::DeleteOutputNow);
    connect(m_generate, &QPushButton::clicked, this, &GenerationBar::generateClicked);
    connect(m_preview, &QPushButton::clicked, this, &GenerationBar::previewClicked);
    connect(options, &QPushButton::clicked, this, &GenerationBar::optionsClicked);
    // The caption before the click decides the new state: 标题.. means the box is hidden, so show is
    // true, and the caption swaps before the signal goes out.
    connect(m_titleBox, &QPushButton::clicked, this, [this] {
        const bool show = m_titleBox->text() == kTitleCaption;
        ShowTitleBoxState(show);
        emit titleBoxToggled(show);
    });
    SetAccessibleNames(this);
}

QPushButton* GenerationBar::AddButton(const char* name, const char* caption) {
    auto* button = new QPushButton(Q(caption), this);
    button->setObjectName(Q(name));
    return button;
}

void GenerationBar::ShowMode(OutputMode mode) {
    m_mode = mode;
    m_pathLabel->setText(Q(PathLabel(mode)));
    m_extension->setEnabled(mode == OutputMode::ToFolder);
}

QString GenerationBar::Path() const { return m_path->text(); }

void GenerationBar::SetGenerateCaption(const QString& caption) { m_generate->setText(caption); }

void GenerationBar::SetPreviewCaption(const QString& caption) { m_preview->setText(caption); }

void GenerationBar::ShowTitleBoxState(bool shown) {
    m_titleBox->setText(shown ? kCloseCaption : kTitleCaption);
}

void GenerationBar::ChoosePath() {
    QString chosen;
    if (m_mode == OutputMode::ToFolder)
        chosen = PickFolder(Path(), {}, false, this);
    else
        chosen = CurrentPrompter().ChooseSaveFile(
            this, QStringLiteral("选择文件路径："),
            QStringLiteral("htm文件|*.htm;*.html|txt文件|*.txt|全部文件|*.*"), Path());
    // An empty result, as from a cancelled picker, leaves the path unchanged.
    if (!chosen.isEmpty()) m_path->setText(chosen);
}

void GenerationBar::DeleteOutputNow() {
    OutputSettings settings;
    settings.mode = m_mode;
    settings.path = Path().toStdString();
    const QString title = QStringLiteral("核心面板");
    // SiteGroup mode deletes without this confirmation; the question is built from the path before
    // trailing slashes are removed.
    if (m_mode != OutputMode::SiteGroup &&
        !CurrentPrompter().AskOkCancel(this, title, Q(DeleteOutputQuestion(settings))))
        return;
    settings.path = WithoutTrailingSlash(settings.path);
    // An empty protected folder turns the guard off. The check runs both ways, so the target may
    // be neither inside the protected folder nor a folder that contains it.
    const std::string guarded = m_protected.toStdString();
    bool deleted = false;
    if (!guarded.empty() &&
        (IsInsideFolder(settings.path, guarded) || IsInsideFolder(guarded, settings.path)))
        CurrentPrompter().Warn(this, title,
                               QStringLiteral("不能删除程序数据目录或包含它的目录：") + Path());
    else
        deleted = DeleteOutput(settings);
    // "OK" appears only when DeleteOutput reports success; a refusal by the guard and a failed
    // delete both show "><".
    Flash(deleted ? QStringLiteral("OK") : QStringLiteral("><"));
}

void GenerationBar::Flash(const QString& caption) {
    m_delete->setText(caption);
    // start restarts a running timer, so quick repeated presses keep the new caption for a full
    // interval.
    m_flash->start();
}

void GenerationBar::ShowLocation() {
    OutputSettings settings;
    settings.mode = m_mode;
    settings.path = Path().toStdString();
    const std::string location = OutputLocationToShow(settings);
    // An empty location does nothing; otherwise the folder or file is handed to the desktop's
    // default handler.
    if (!location.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(Q(location)));
}

// Save and Load pass identical options, so the keys written here are the ones read back.
void GenerationBar::Save(SettingsFile& settings) {
    SaveControls(settings, this, {QString::fromUtf8(kCorePanelSection), this, {}, false});
}

void GenerationBar::Load(SettingsFile& settings) {
    LoadControls(settings, this, {QString::fromUtf8(kCorePanelSection), this, {}, false});
}

}  // namespace proseloom
