/*
 * Base for the text tool tabs: each tab builds its named controls through these builders, then
 * calls RestoreControls to reload them from its own settings section, and the destructor saves
 * them again. Large text boxes are listed as they are built and persisted separately, through side
 * files read only below a size cap. A long run begins with BeginRun, polls KeepGoing or moves its
 * work to a worker through RunOffThread, and ends with EndRun; a second press of the same button
 * or StopForExit sets the shared stop flag. The free helpers turn box contents into core text and
 * parse integers from line boxes.
 */
#include "gui/texttools/text_tool_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/settings/settings_encoding.h"
#include "core/settings/settings_file.h"
#include "core/textio/text_utils.h"
#include "gui/common/accessibility.h"
#include "gui/common/control_persistence.h"
#include "gui/common/text_input_dialog.h"
#include "gui/texttools/large_text_box.h"

namespace proseloom {

TextToolWindow::TextToolWindow(SettingsFile& settings, const QString& objectName,
                               const QString& title, const QString& section, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_section(section) {
    setObjectName(objectName);
    setWindowTitle(title);
}

TextToolWindow::~TextToolWindow() {
    // Raising the stop flag first lets a worker that polls StopFlag finish; m_work, declared last,
    // is destroyed first among the members, so that worker is waited for before the state it uses
    // goes.
    m_stopRequested = true;
    ControlScope scope{m_section};
    // Large boxes are skipped in the general save because SaveBoxes writes them to side files of
    // their own.
    scope.skip = BoxNames();
    SaveControls(m_settings, this, scope);
    SaveBoxes();
}

void TextToolWindow::RestoreControls() {
    ControlScope scope{m_section};
    scope.skip = BoxNames();
    LoadControls(m_settings, this, scope);
    // Runs after LoadControls so the box texts come from their side files, not from the general
    // settings.
    LoadBoxes();
    SetAccessibleNames(this);
}

QStringList TextToolWindow::BoxNames() const {
    QStringList names;
    // Only boxes made through TextBox are listed, so a box built any other way is neither skipped
    // here nor saved by SaveBoxes.
    for (const LargeTextBox* box : m_boxes) names << box->objectName();
    return names;
}

// A box's text goes to its side file only up to a modest size: saving and, above all, reading
// back a list of millions of lines would hold up closing and the next start.
void TextToolWindow::SaveBoxes() {
    m_settings.SetSection(m_section.toStdString());
    for (const LargeTextBox* box : m_boxes) {
        const std::string key = box->objectName().toStdString();
        // A box that is not kept writes an empty string, and LoadBoxes skips side files of size 0,
        // so such a box starts empty next time.
        m_settings.WriteBytesKey(key,
                                 box->Kept() ? EncodeSettingsText(*box->Text()) : std::string());
    }
}

void TextToolWindow::LoadBoxes() {
    const std::string section = m_section.toStdString();
    m_settings.SetSection(section);
    for (LargeTextBox* box : m_boxes) {
        const std::string key = box->objectName().toStdString();
        // A side file larger than a kept box can be (an older program kept everything) is not
        // read at all.
        std::error_code error;
        const auto size = std::filesystem::file_size(
            std::filesystem::path(m_settings.BytesKeyPath(section, key)), error);
        // The size is checked before reading, so a missing file (error), an empty one or one above
        // kKeptBytes costs no read or decode.
        if (error || size == 0 || size > LargeTextBox::kKeptBytes) continue;
        const std::optional<std::string> text = DecodeSettingsText(m_settings.ReadBytesKey(key));
        // A failed decode or empty text leaves the box's constructor text in place.
        if (text && !text->empty()) box->SetText(*text);
    }
}

void TextToolWindow::StopForExit() {
    // With no run going this does nothing, so a later run does not start already marked quiet.
    if (!m_running) return;
    m_quietStop = true;
    m_stopRequested = true;
}

LargeTextBox* TextToolWindow::TextBox(const char* name, const QString& text) {
    auto* box = new LargeTextBox(text, this);
    box->setObjectName(QString::fromUtf8(name));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lists of millions of lines are pasted here: kept in a side file, not in the settings text.
    SetControlTag(box, BytesTag());
    // Registering the box here is what brings it into BoxNames, SaveBoxes and LoadBoxes.
    m_boxes.push_back(box);
    return box;
}

QLineEdit* TextToolWindow::LineBox(const char* name, const QString& text) {
    auto* box = new QLineEdit(text, this);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

QComboBox* TextToolWindow::ComboBox(const char* name, const QStringList& items) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromUtf8(name));
    combo->addItems(items);
    return combo;
}

QPushButton* TextToolWindow::Button(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

QCheckBox* TextToolWindow::CheckBox(const char* name, const QString& caption, bool checked) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(QString::fromUtf8(name));
    check->setChecked(checked);
    return check;
}

QRadioButton* TextToolWindow::RadioButton(QButtonGroup* group, const char* name,
                                          const QString& caption) {
    auto* radio = new QRadioButton(caption, this);
    radio->setObjectName(QString::fromUtf8(name));
    group->addButton(radio);
    return radio;
}

QLabel* TextToolWindow::Label(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, this);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QPushButton* TextToolWindow::PasteButton(const char* name, const QString& caption, QWidget* target,
                                         const QString& targetName) {
    QPushButton* button = Button(name, caption);
    // Several paste buttons share one caption: the name says which box each one fills.
    button->setAccessibleName(caption + u' ' + targetName);
    connect(button, &QPushButton::clicked, this, [target] {
        // The large-box check has to come before the QPlainTextEdit branch, since a LargeTextBox
        // is also a QPlainTextEdit and would otherwise be filled through setPlainText; a target of
        // any other type is left as it is.
        if (auto* large = qobject_cast<LargeTextBox*>(target)) {
            large->PasteClipboard();
            return;
        }
        const QString text = QApplication::clipboard()->text();
        if (auto* box = qobject_cast<QPlainTextEdit*>(target))
            box->setPlainText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(target))
            line->setText(text);
    });
    return button;
}

QPushButton* TextToolWindow::CopyButton(const char* name, const QString& caption,
                                        QPlainTextEdit* source) {
    QPushButton* button = Button(name, caption);
    connect(button, &QPushButton::clicked, this, [source] {
        // A large box copies through its own method; other boxes copy their displayed text.
        if (auto* large = qobject_cast<LargeTextBox*>(source))
            large->CopyToClipboard();
        else
            QApplication::clipboard()->setText(source->toPlainText());
    });
    return button;
}

QPushButton* TextToolWindow::ClearButton(const char* name, const QString& caption,
                                         QPlainTextEdit* target, const QString& targetName) {
    QPushButton* button = Button(name, caption);
    button->setAccessibleName(caption + u' ' + targetName);
    // target is the connection's context object, so the connection ends once the box is destroyed.
    connect(button, &QPushButton::clicked, target, [target] {
        if (auto* large = qobject_cast<LargeTextBox*>(target))
            large->Clear();
        else
            target->clear();
    });
    return button;
}

QGridLayout* TextToolWindow::ProgressBar(QProgressBar*& bar, QLabel*& label) {
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("进度条"));
    bar->setTextVisible(false);
    bar->setValue(0);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("透明标签"));
    label->setAlignment(Qt::AlignCenter);
    auto* cell = new QGridLayout;
    cell->addWidget(bar, 0, 0);
    // Both widgets share cell (0, 0), so the label sits over the bar and its text appears centred
    // on it.
    cell->addWidget(label, 0, 0);
    return cell;
}

void TextToolWindow::ShowHelp(const QStringList& lines) {
    TextRequest request;
    request.caption = QStringLiteral("帮助");
    request.startText = lines.join(QStringLiteral("\r\n"));
    request.displayOnly = true;
    ShowTextDialog(request, this);
}

bool TextToolWindow::BeginRun(QAbstractButton* button, const QString& stopCaption,
                              const QString& stoppingCaption) {
    // While a run is going, only a press of the run's own button asks it to stop; a press of any
    // other start button returns false and changes nothing.
    if (m_running) {
        if (button == m_runButton) {
            m_stopRequested = true;
            button->setText(stoppingCaption);
        }
        return false;
    }
    m_running = true;
    m_stopRequested = false;
    m_quietStop = false;
    m_runButton = button;
    // The start caption is kept so EndRun can put it back.
    m_startCaption = button->text();
    button->setText(stopCaption);
    m_events.Restart();
    return true;
}

void TextToolWindow::EndRun() {
    // m_runButton is a QPointer, so a button destroyed during the run becomes null and is skipped.
    if (m_runButton) m_runButton->setText(m_startCaption);
    m_runButton = nullptr;
    m_running = false;
}

bool TextToolWindow::KeepGoing() {
    // Each call gives the event pacer a step, which lets the stop press get through during a run
    // on the window's thread.
    m_events.Step();
    return !m_stopRequested;
}

void TextToolWindow::RunOffThread(std::function<void()> work, std::function<void()> done) {
    m_work.Start(std::move(work), std::move(done));
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int stretchAfter) {
    auto* row = new QHBoxLayout;
    const int last = static_cast<int>(widgets.size()) - 1;
    int i = 0;
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
        // Example with three widgets: stretchAfter 0 adds the stretch after the first, -2 adds it
        // after the third (index 2), and -1 matches no index, so no stretch is added.
        if (i == stretchAfter || (stretchAfter == -2 && i == last)) row->addStretch(1);
        ++i;
    }
    return row;
}

std::string BoxText(const QPlainTextEdit* box) {
    // A large box already keeps its text in core form and returns it as is; other boxes are
    // converted to CR LF.
    if (auto* large = qobject_cast<const LargeTextBox*>(box)) return *large->Text();
    return ToCrLf(box->toPlainText().toStdString());
}

std::string BoxText(const QLineEdit* box) { return box->text().toStdString(); }

void ShowText(QPlainTextEdit* box, const std::string& text) {
    if (auto* large = qobject_cast<LargeTextBox*>(box)) return large->SetText(text);
    // Qt boxes work with "\n", so the core text is brought to LF first.
    box->setPlainText(QString::fromStdString(ToLf(text)));
}

std::int64_t BoxNumber(const QLineEdit* box) {
    // Full-width digits and signs read as their half-width forms.
    const QString text = box->text().normalized(QString::NormalizationForm_KC).trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A leading "+" is skipped and leaves the number positive.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Reading stops at the first non-digit: "12abc" gives 12, "abc" or "" gives 0, and " -7 "
    // gives -7 after trimming.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // This keeps value * 10 + digit no higher than kMax; a longer number, such as 20 nines,
        // returns kMax, or -kMax when negative.
        if (value > (kMax - digit) / 10) return negative ? -kMax : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int BoxInt(const QLineEdit* box) {
    constexpr std::int64_t kLow = std::numeric_limits<int>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<int>::max();
    // Example: "3000000000" reads as 3000000000 and is clamped to the int maximum, 2147483647.
    return static_cast<int>(std::clamp(BoxNumber(box), kLow, kHigh));
}

}  // namespace proseloom
