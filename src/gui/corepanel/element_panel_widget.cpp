/*
 * Builds a tab page for each element type code from 0 to 4 out of the static Rows table, and makes
 * each control from its PanelControlInfo. Each control is stored in m_controls by its id, and
 * radios are grouped into QButtonGroups by group number. State and SetState turn the widgets into
 * an ElementPanelState and back. Fill, read, rules and preview each take a State snapshot and hand
 * it to the core functions of the same role. Any result is then written back, either whole through
 * SetState or as enabled flags only.
 */
#include "gui/corepanel/element_panel_widget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "core/engine/type_preview.h"
#include "core/textio/text_utils.h"
#include "gui/common/control_persistence.h"

namespace proseloom {

namespace {

using C = PanelControl;

// One line of a page: an optional leading label, then controls left to right (an edit box
// brings its own label).
struct PanelRow {
    ElementType page;
    std::string_view label;
    std::vector<PanelControl> controls;
};

// The table is built once; rows are shown top to bottom in table order, and each page takes only
// the rows whose page matches its type.
const std::vector<PanelRow>& Rows() {
    static const std::vector<PanelRow> rows = {
        {ElementType::Text, "分块方式：", {C::SymbolSplit, C::StrideSplit}},
        {ElementType::Text, "", {C::StrideMin, C::StrideMax}},
        {ElementType::Text, "", {C::LineBreak, C::Specified, C::Separators}},
        {ElementType::Text, "循环方式：", {C::Sequential, C::RandomCycle, C::AdvancedRandom}},
        {ElementType::Text, "", {C::DistinctPerUse, C::PathList, C::SleepWhenDone}},
        {ElementType::Text, "", {C::Repeat, C::RepeatMin, C::RepeatMax}},
        {ElementType::Text, "", {C::RepeatSeparator, C::TrimBlocks, C::DropEmpty}},

        {ElementType::Random, "", {C::LengthMin, C::LengthMax}},
        {ElementType::Random,
         "随机构成：",
         {C::Digits, C::LowerLetters, C::UpperLetters, C::Chinese}},
        {ElementType::Random, "汉字构成：", {C::MostCommon, C::Common, C::LessCommon, C::Surnames}},
        {ElementType::Random, "字体转换：", {C::ToTraditional, C::ToFullWidth}},

        {ElementType::Numbering, "", {C::Start, C::Step}},
        {ElementType::Numbering, "", {C::DigitForm, C::LetterForm}},
        {ElementType::Numbering, "", {C::ZeroCount, C::FixedWidth}},
        {ElementType::Numbering, "", {C::UpperCase, C::FormalNumerals, C::AmountForm}},

        {ElementType::Number, "", {C::Minimum, C::Maximum}},
        {ElementType::Number, "", {C::ToChinese, C::NumberFormalNumerals, C::NumberAmountForm}},

        {ElementType::Time, "", {C::SystemTime, C::RandomTime}},
        {ElementType::Time, "", {C::Templates}},
        {ElementType::Time, "", {C::YearMin, C::YearMax, C::MonthMin, C::MonthMax}},
        {ElementType::Time, "", {C::DayMin, C::DayMax, C::HourMin, C::HourMax}},
        {ElementType::Time, "", {C::MinuteMin, C::MinuteMax, C::SecondMin, C::SecondMax}},
    };
    return rows;
}

QString PageName(ElementType page) {
    return QStringLiteral("图片框") + QString::fromUtf8(ElementTypeCaption(page)) +
           QStringLiteral("元素");
}

// Takes the view's explicit length, so the text needs no terminating zero.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Boxes that hold a free text widen with the page; number boxes stay narrow.
bool WideBox(PanelControl id) {
    // Only these three take the row's spare width; every other box keeps its fixed or natural
    // width.
    return id == C::Separators || id == C::RepeatSeparator || id == C::Templates;
}

}  // namespace

ElementPanelWidget::ElementPanelWidget(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("元素选择夹"));
    setAccessibleName(QStringLiteral("元素选择夹"));
    // Tabs are added in code order, so a tab's index equals its type code, which SetState relies
    // on when it picks the page by casting state.page.
    for (int code = 0; code <= 4; ++code) BuildPage(static_cast<ElementType>(code));
    // The initial state comes after all pages exist, because SetState reaches every control
    // through Control.
    SetState(InitialPanelState());
}

void ElementPanelWidget::BuildPage(ElementType type) {
    auto* page = new QWidget;
    page->setObjectName(PageName(type));
    page->setAccessibleName(PageName(type));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    for (const PanelRow& row : Rows())
        if (row.page == type) AddRow(layout, page, row.label, row.controls);
    layout->addStretch(1);
    addTab(page, Text(ElementTypeCaption(type)));
}

void ElementPanelWidget::AddRow(QVBoxLayout* layout, QWidget* page, std::string_view label,
                                const std::vector<PanelControl>& controls) {
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    // A row label stands before all of the row's controls; an empty label adds nothing.
    if (!label.empty()) row->addWidget(new QLabel(Text(label), page));
    bool wide = false;
    for (PanelControl id : controls) {
        const PanelControlInfo& info = PanelControlInfoOf(id);
        QWidget* control = BuildControl(info, page);
        const bool box =
            info.kind == PanelControlKind::Edit || info.kind == PanelControlKind::MultiLineEdit;
        // Only edit boxes get a separate caption label, tied to the box as its buddy; checks and
        // radios carry their caption on the button itself.
        if (box && !info.caption.empty()) {
            auto* caption = new QLabel(Text(info.caption), page);
            caption->setBuddy(control);
            row->addWidget(
                caption, 0,
                info.kind == PanelControlKind::MultiLineEdit ? Qt::AlignTop : Qt::Alignment());
        }
        wide = wide || WideBox(id);
        row->addWidget(control, WideBox(id) ? 1 : 0);
    }
    // A row with no wide box gets a trailing stretch, so its controls stay packed to the left.
    if (!wide) row->addStretch(1);
    layout->addLayout(row);
}

QWidget* ElementPanelWidget::BuildControl(const PanelControlInfo& info, QWidget* page) {
    QWidget* control = nullptr;
    switch (info.kind) {
        case PanelControlKind::Edit: {
            auto* edit = new QLineEdit(page);
            // A number box is as wide as five zeros in the current font plus 8 pixels of frame.
            if (!WideBox(info.id))
                edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                                    8);
            control = edit;
            break;
        }
        case PanelControlKind::MultiLineEdit: {
            auto* edit = new QPlainTextEdit(page);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            // Tab moves focus to the next control instead of typing a tab into the text.
            edit->setTabChangesFocus(true);
            // The box grows to at most four lines plus 12 pixels, e.g. 4 × 17 + 12 = 80 pixels at
            // a line spacing of 17.
            edit->setMaximumHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
            control = edit;
            break;
        }
        case PanelControlKind::Check:
            control = new QCheckBox(Text(info.caption), page);
            break;
        case PanelControlKind::Radio: {
            auto* radio = new QRadioButton(Text(info.caption), page);
            // The group for a number is made on its first radio and owned by the widget, so radios
            // sharing radioGroup exclude each other even across rows.
            QButtonGroup*& group = m_groups[info.radioGroup];
            if (!group) group = new QButtonGroup(this);
            group->addButton(radio);
            control = radio;
            break;
        }
    }
    control->setObjectName(Text(info.name));
    control->setAccessibleName(QString::fromStdString(ReadableControlName(info)));
    // The tag keeps the control out of the saved settings; its value is set from the selected
    // element instead.
    SetControlTag(control, NoSaveTag());
    if (info.rulesOnClick) {
        // The cast requires rulesOnClick to be set only on check and radio kinds, which are the
        // ones built as QAbstractButton.
        connect(static_cast<QAbstractButton*>(control), &QAbstractButton::clicked, this,
                &ElementPanelWidget::ApplyRules);
    }
    m_controls[static_cast<std::size_t>(info.id)] = control;
    return control;
}

QWidget* ElementPanelWidget::Control(PanelControl id) const {
    return m_controls[static_cast<std::size_t>(id)];
}

ElementPanelState ElementPanelWidget::State() const {
    ElementPanelState state;
    state.page = CurrentType();
    for (const PanelControlInfo& info : PanelControls()) {
        QWidget* control = Control(info.id);
        PanelControlValue& value = state[info.id];
        // isEnabledTo(this) ignores the panel's own enabled state, so a panel disabled by
        // FillPanel does not mark every control disabled in the state.
        value.enabled = control->isEnabledTo(this);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) value.text = edit->text().toStdString();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
            value.text = ToCrLf(edit->toPlainText().toStdString());
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            value.checked = button->isChecked();
    }
    return state;
}

void ElementPanelWidget::SetState(const ElementPanelState& state) {
    // An exclusive group cannot show "none chosen"; it is opened while the buttons are set.
    for (auto& [number, group] : m_groups) group->setExclusive(false);
    for (const PanelControlInfo& info : PanelControls()) {
        QWidget* control = Control(info.id);
        const PanelControlValue& value = state[info.id];
        control->setEnabled(value.enabled);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString::fromStdString(value.text));
        if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
            edit->setPlainText(QString::fromStdString(ToLf(value.text)));
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(value.checked);
    }
    // Exclusivity returns only after every button is set, so a group whose buttons are all
    // unchecked stays that way until one is clicked.
    for (auto& [number, group] : m_groups) group->setExclusive(true);
    setCurrentIndex(static_cast<int>(state.page));
}

void ElementPanelWidget::ApplyRules() {
    ElementPanelState state = State();
    ApplyPanelRules(state);
    // Rules only change enabled flags here; texts and checks in the widgets are left as the user
    // set them.
    for (const PanelControlInfo& info : PanelControls())
        Control(info.id)->setEnabled(state[info.id].enabled);
}

bool ElementPanelWidget::FillPanel(const std::string& params, std::int64_t typeCode) {
    ElementPanelState state = State();
    const bool filled = proseloom::FillPanel(state, params, typeCode);
    // On failure the whole panel is disabled and its controls keep the previous element's values.
    setEnabled(filled);
    if (filled) SetState(state);
    return filled;
}

std::string ElementPanelWidget::ReadPanel() const { return ReadPanel(CurrentType()); }

std::string ElementPanelWidget::ReadPanel(ElementType page) const {
    return proseloom::ReadPanel(State(), page);
}

Result<std::string> ElementPanelWidget::ParamsForSave() const {
    return PanelParamsForSave(State(), CurrentType());
}

PanelSelection ElementPanelWidget::SelectElement(const std::string& params, std::int64_t typeCode) {
    ElementPanelState state = State();
    const PanelSelection selection = SelectElementInPanel(state, params, typeCode);
    // A selection that cannot be shown disables the panel and returns without touching the
    // controls or the preview.
    setEnabled(selection.shown);
    if (!selection.shown) return selection;
    SetState(state);
    ShowTypePreview();
    return selection;
}

ElementType ElementPanelWidget::CurrentType() const {
    // A tab index with no page maps to Text.
    return PanelPageForType(currentIndex()).value_or(ElementType::Text);
}

void ElementPanelWidget::SelectElementType(ElementType type) {
    // When the page is already showing, the tab does not change, so the preview is made directly.
    if (CurrentType() == type) return ShowTypePreview();
    setCurrentIndex(static_cast<int>(type));
}

void ElementPanelWidget::ShowTypePreview() {
    const std::optional<std::string> preview = TypePreview(State(), CurrentType());
    // Pages whose type has no preview emit nothing.
    if (preview) emit previewChanged(QString::fromStdString(*preview));
}

}  // namespace proseloom
