/*
 * Runs three kinds of batch work against the core panel's libraries: importing the files of a
 * chosen folder, exporting a library to a folder, and applying template processing to stored
 * templates. Each run first rejects a bad selection or bad options, asks before data could be
 * replaced, and lets the panel offer to save. It then runs inside a Working scope that turns the
 * pressed button into a progress display and a stop control. m_working, m_stop, m_importing,
 * m_done and m_total are shared between the running work, the progress callback and
 * AgreeToStopForExit. Control values are loaded at construction and saved on hide and on
 * destruction.
 */
#include "gui/corepanel/import_export_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/editing/wrap_known_names.h"
#include "core/engine/random.h"
#include "core/library/library_export.h"
#include "core/library/library_import.h"
#include "core/settings/settings_file.h"
#include "gui/common/accessibility.h"
#include "gui/common/control_persistence.h"
#include "gui/common/pick_folder.h"
#include "gui/common/prompter.h"
#include "gui/common/work_pacing.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/panel_text.h"

namespace proseloom {

using namespace panel_text;

namespace {

// The same text as the window title; control values are loaded and saved under this section.
const QString kSection = QStringLiteral("导入导出管理器");

QString Q(const char* text) { return QString::fromUtf8(text); }

// The run of one button: it shows the run's progress, and its own caption again afterwards.
class Working {
public:
    // Marks a run as started and clears any stop request left from an earlier run; the button's
    // current caption is captured before the progress caption replaces it.
    Working(bool& working, bool& stop, QPushButton* button, const QString& caption)
        : m_working(working), m_button(button), m_caption(button->text()) {
        m_working = true;
        stop = false;
        button->setText(caption);
    }
    // Runs on every way out of the run's scope, so the flag and the caption are restored even
    // after an early return.
    ~Working() {
        m_working = false;
        m_button->setText(m_caption);
    }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

private:
    bool& m_working;
    QPushButton* m_button;
    QString m_caption;
};

// Every widget gets the owner as parent and an object name; captions go only to buttons, and push
// buttons lose auto-default so they do not act as a default button.
template <typename W>
W* Named(QWidget* owner, const char* name, const char* caption = "") {
    auto* widget = new W(owner);
    widget->setObjectName(Q(name));
    if constexpr (std::is_base_of_v<QAbstractButton, W>) widget->setText(Q(caption));
    if constexpr (std::is_same_v<W, QPushButton>) widget->setAutoDefault(false);
    return widget;
}

// An edit box with a start text and a readable name (most have no label of their own).
QLineEdit* Edit(QWidget* owner, const char* name, const char* text, const char* spoken,
                int chars = 0) {
    auto* edit = Named<QLineEdit>(owner, name);
    edit->setText(Q(text));
    edit->setAccessibleName(Q(spoken));
    if (chars > 0)
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QChar(0x4E00)) * chars + 12);
    return edit;
}

// Returned without a parent; the layout it is added to takes it over. With stretch the widgets sit
// at the left and the spare room stays empty.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget* widget : widgets) row->addWidget(widget);
    if (stretch) row->addStretch(1);
    return row;
}

}  // namespace

// Build, then restore saved values, then ApplyRules, so the enabled states match the ticks even
// where loading changed nothing and no toggled signal fired.
ImportExportWindow::ImportExportWindow(CorePanel& panel, SettingsFile& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_panel(panel), m_settings(settings) {
    setObjectName(QStringLiteral("ImportExportWindow"));
    setWindowTitle(QStringLiteral("导入导出管理器"));
    BuildControls();
    LoadControls(m_settings, this, {kSection});
    ApplyRules();
    SetAccessibleNames(this);
}

ImportExportWindow::~ImportExportWindow() { SaveSettings(); }

void ImportExportWindow::BuildControls() {
    // Item 0 is the template area and item 1 the element area; Area relies on this order.
    m_area = Named<QComboBox>(this, "组合框导入区域");
    m_area->addItems({QStringLiteral("模板区"), QStringLiteral("元素区")});
    m_area->setAccessibleName(QStringLiteral("导入区域"));
    m_pathList = Named<QRadioButton>(this, "单选框路径列表", "路径列表");
    m_contents = Named<QRadioButton>(this, "单选框文件内容", "文件内容");
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_pathList);
    modes->addButton(m_contents);
    m_pathList->setChecked(true);
    m_each = Named<QCheckBox>(this, "选择框每篇新建", "每篇新建");
    m_each->setChecked(true);
    m_filter = Edit(this, "编辑框过滤", "*.txt", "过滤");
    m_filter->setToolTip(QStringLiteral("文件名过滤，多个以|隔开；导出时也作为扩展名"));
    m_clash = Named<QComboBox>(this, "组合框同名处理");
    // In the order of ImportClash.
    m_clash->addItems(
        {QStringLiteral("跳过"), QStringLiteral("替换（旧的可恢复）"), QStringLiteral("改名")});
    m_clash->setToolTip(QStringLiteral(
        "库中已有同名的条目时：跳过该文件；替换（旧的移入已删除列表，可恢复）；改名为“名称1”…"));
    m_import = Named<QPushButton>(this, "按钮导入", "导入");
    m_export = Named<QPushButton>(this, "按钮导出", "导出");
    connect(m_import, &QPushButton::clicked, this, &ImportExportWindow::ImportFiles);
    connect(m_export, &QPushButton::clicked, this, &ImportExportWindow::ExportLibrary);

    auto* filterLabel = new QLabel(QStringLiteral("过滤："), this);
    filterLabel->setBuddy(m_filter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(Row({m_area, m_pathList, m_contents, m_each}));
    auto* clashLabel = new QLabel(QStringLiteral("同名："), this);
    clashLabel->setBuddy(m_clash);
    auto* files = Row({filterLabel, m_filter, clashLabel, m_clash, m_import, m_export}, false);
    files->setStretch(1, 1);
    layout->addLayout(files);
    layout->addWidget(BuildProcessing());
    layout->addStretch(1);

    // Must come after BuildProcessing, because findChildren also finds the check and radio buttons
    // inside the processing box; only check and radio states feed ApplyRules.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (!qobject_cast<QPushButton*>(button))
            connect(button, &QAbstractButton::toggled, this, &ImportExportWindow::ApplyRules);
    connect(m_area, &QComboBox::currentIndexChanged, this, &ImportExportWindow::ApplyRules);
}

QWidget* ImportExportWindow::BuildProcessing() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("同步处理"));
    m_stripAll = Named<QCheckBox>(box, "选择框去除全文HTML", "去除全文HTML");
    m_stripFirst = Named<QCheckBox>(box, "选择框去除首行HTML", "去除首行HTML");
    m_nameOnTop = Named<QCheckBox>(box, "选择框文件名插入到首行", "文件名插入到首行");
    m_affix = Named<QCheckBox>(box, "选择框首行插入", "首行插入前后缀");
    m_prefix = Edit(box, "编辑框前缀", "【前缀】", "前缀", 6);
    m_suffix = Edit(box, "编辑框后缀", "【后缀】", "后缀", 6);
    m_insert = Named<QCheckBox>(box, "选择框定位插入", "在第");
    m_from = Edit(box, "编辑框起始", "2", "起始", 2);
    m_to = Edit(box, "编辑框终止", "4", "终止", 2);
    m_insertText = Edit(box, "编辑框插入内容", "【图片】", "插入内容", 6);
    m_marks = Edit(box, "编辑框定位符号", "<br>|</p>|<br />", "定位符号");
    m_marks->setToolTip(QStringLiteral("定位符号，多个以|隔开"));
    auto* marksHelp = Named<QPushButton>(box, "按钮符号问", "?");
    marksHelp->setAccessibleName(QStringLiteral("定位符号说明"));
    marksHelp->setFixedWidth(marksHelp->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 16);
    connect(marksHelp, &QPushButton::clicked, this, [this] {
        CurrentPrompter().Inform(
            this, QStringLiteral("定位符号"),
            QStringLiteral("多个定位符号以|隔开，综合计算所有符号的位置。然后将起始和终止位置之间随"
                           "机选择一个位置插入文本"));
    });
    m_wrap = Named<QCheckBox>(box, "选择框自动套元素名", "自动套【元素名】");
    // Ids 0, 1 and 2 are what Processing maps to FirstLine, Rest and All.
    m_wrapWhere = new QButtonGroup(this);
    auto* firstLine = Named<QRadioButton>(box, "单选框只套首行", "只套首行");
    auto* rest = Named<QRadioButton>(box, "单选框余下各行", "只套余下各行");
    auto* whole = Named<QRadioButton>(box, "单选框全文", "套全文");
    m_wrapWhere->addButton(firstLine, 0);
    m_wrapWhere->addButton(rest, 1);
    m_wrapWhere->addButton(whole, 2);
    whole->setChecked(true);
    m_processAll = Named<QPushButton>(box, "按钮全部库", "处理全部模板库");
    m_processCurrent = Named<QPushButton>(box, "按钮当前库", "立即处理当前模板库");
    connect(m_processAll, &QPushButton::clicked, this, [this] { ProcessLibraries(true); });
    connect(m_processCurrent, &QPushButton::clicked, this, [this] { ProcessLibraries(false); });

    auto* between = new QLabel(QStringLiteral("到"), box);
    auto* insertAt = new QLabel(QStringLiteral("个符号之间插入"), box);
    auto* marksLabel = new QLabel(QStringLiteral("定位符号："), box);
    marksLabel->setBuddy(m_marks);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("导入模板(每篇新建)时同步处理："), box));
    layout->addLayout(Row({m_stripAll, m_stripFirst, m_nameOnTop}));
    layout->addLayout(Row({m_affix, m_prefix, m_suffix}));
    layout->addLayout(Row({m_insert, m_from, between, m_to, insertAt, m_insertText}));
    auto* marks = Row({marksLabel, m_marks, marksHelp}, false);
    marks->setStretch(1, 1);
    marks->setContentsMargins(20, 0, 0, 0);
    layout->addLayout(marks);
    layout->addLayout(Row({m_wrap, firstLine, rest, whole}));
    layout->addLayout(Row({m_processAll, m_processCurrent}));
    return box;
}

// The per-file tick matters only when contents are imported; the affix, insert and wrap
// sub-controls follow their own check boxes.
void ImportExportWindow::ApplyRules() {
    m_each->setEnabled(!m_pathList->isChecked());
    m_prefix->setEnabled(m_affix->isChecked());
    m_suffix->setEnabled(m_affix->isChecked());
    for (QWidget* edit : {m_from, m_to, m_insertText, m_marks})
        edit->setEnabled(m_insert->isChecked());
    for (QAbstractButton* radio : m_wrapWhere->buttons()) radio->setEnabled(m_wrap->isChecked());
}

// Any index but 1, including -1 for an empty combo, means the template area.
LibraryKind ImportExportWindow::Area() const {
    return m_area->currentIndex() == 1 ? LibraryKind::Element : LibraryKind::Template;
}

void ImportExportWindow::SaveSettings() { SaveControls(m_settings, this, {kSection}); }

void ImportExportWindow::hideEvent(QHideEvent* event) {
    SaveSettings();
    QWidget::hideEvent(event);
}

// Disabled edits are still read; the tick flags decide whether their values apply.
TemplateProcessing ImportExportWindow::Processing() const {
    TemplateProcessing options;
    options.stripAllHtml = m_stripAll->isChecked();
    options.stripFirstHtml = m_stripFirst->isChecked();
    options.nameOnTop = m_nameOnTop->isChecked();
    if (m_wrap->isChecked()) {
        // checkedId is -1 when no button is checked, which falls through to All, the same as id 2.
        // With wrap unticked, options.wrap keeps its default.
        const int where = m_wrapWhere->checkedId();
        options.wrap = where == 0   ? WrapWhere::FirstLine
                       : where == 1 ? WrapWhere::Rest
                                    : WrapWhere::All;
    }
    options.addPrefixSuffix = m_affix->isChecked();
    options.prefix = S(m_prefix->text());
    options.suffix = S(m_suffix->text());
    options.insertMarker = m_insert->isChecked();
    // Text that is not a number gives 0: after trimming, " 3 " gives 3 while "x" gives 0.
    options.markFrom = m_from->text().trimmed().toInt();
    options.markTo = m_to->text().trimmed().toInt();
    options.marker = S(m_insertText->text());
    options.marks = S(m_marks->text());
    return options;
}

// Known element names are prepared only when wrapping is asked for; the shared pointer keeps them
// alive as long as any copy of the wrap hook. The pick hook always draws from RandomInt.
ProcessingHooks ImportExportWindow::Hooks(const TemplateProcessing& options) const {
    ProcessingHooks hooks;
    if (options.wrap != WrapWhere::None) {
        auto names =
            std::make_shared<const WrapNames>(PrepareWrapNames(KnownElementNames(m_panel.Index())));
        hooks.wrap = [names](std::string_view text) { return WrapKnownNames(text, *names); };
    }
    hooks.pick = [](int low, int high) { return static_cast<int>(RandomInt(low, high)); };
    return hooks;
}

bool ImportExportWindow::CheckProcessing(const TemplateProcessing& options,
                                         const ProcessingHooks& hooks) {
    // An empty problem string means the options can run; otherwise the warning is shown and focus
    // moves to the marks box.
    const std::string problem = ProcessingProblem(options, hooks);
    if (problem.empty()) return true;
    CurrentPrompter().Warn(this, windowTitle(), Q(problem));
    m_marks->setFocus();
    return false;
}

// Works on a copy of the element panel's state, so the panel's own path-list tick is left as it
// is.
std::string ImportExportWindow::ElementParams(bool pathList) const {
    // Set from the mode every time: a tick left in the panel must not turn contents into paths.
    ElementPanelState state = m_panel.ElementPanel()->State();
    state.controls[static_cast<std::size_t>(PanelControl::PathList)].checked = pathList;
    return ReadPanel(state, ElementType::Text);
}

// One pacer per run is shared by every call of the returned callback; each call stores the counts
// for AgreeToStopForExit and shows them on the button, for example 3/10.
std::function<void(int, int)> ImportExportWindow::Progress(QPushButton* button) {
    auto events = std::make_shared<EventPacer>();
    return [this, button, events](int done, int total) {
        m_done = done;
        m_total = total;
        button->setText(QStringLiteral("%1/%2").arg(done).arg(total));
        events->Step();
    };
}

// m_reporting stays true while the box is open, so IsWorking keeps an exit waiting until the
// report is closed.
void ImportExportWindow::ShowReport(const QString& title, const QString& text, bool failures) {
    m_reporting = true;
    if (failures)
        CurrentPrompter().Warn(this, title, text);
    else
        CurrentPrompter().Inform(this, title, text);
    m_reporting = false;
}

bool ImportExportWindow::AgreeToStopForExit() {
    // No question when nothing runs, the run is not an import, or a stop is already asked. This
    // function does not set m_stop itself.
    if (!m_working || !m_importing || m_stop) return true;
    return CurrentPrompter().AskOkCancel(
        this, QStringLiteral("导入"),
        QStringLiteral("正在导入，已处理 %1 个文件，共 %2 个。\r\n确定要停止导入并退出吗？"
                       "已导入的留在库中，停止后会说明导入了多少个。\r\n选“取消”继续导入，不退出。")
            .arg(m_done)
            .arg(m_total));
}

void ImportExportWindow::ImportFiles() {
    // A second press during a run only asks it to stop.
    if (m_working) {
        m_stop = true;
        return;
    }
    const LibraryKind kind = Area();
    const QString word = KindQ(kind);
    const ImportMode mode = m_pathList->isChecked() ? ImportMode::Paths
                            : m_each->isChecked()   ? ImportMode::Each
                                                    : ImportMode::Join;
    const QString title = QStringLiteral("导入");
    if (mode == ImportMode::Join &&
        !CurrentPrompter().AskOkCancel(this, title, Q(JoinQuestion(kind))))
        return;
    // A false answer from OfferSave ends the import before anything is read.
    if (!m_panel.OfferSave(kind)) return;
    QTreeWidgetItem* current = m_panel.Tree(kind)->currentItem();
    // A library or an entry must be selected; the root node names no library to import into.
    if (!current || LibraryTreeView::NodeKind(current) == TreeItemKind::Root) {
        CurrentPrompter().Warn(this, title, QStringLiteral("请先选择库或库中的") + word);
        return;
    }
    const std::string library = S(LibraryTreeView::LibraryName(current));
    ImportOptions options;
    options.kind = kind;
    options.mode = mode;
    options.filter = S(m_filter->text());
    // Clamping keeps an out-of-range or -1 index on one of the three clash rules.
    options.onClash = static_cast<ImportClash>(std::clamp(m_clash->currentIndex(), 0, 2));
    // Processing applies only when templates are imported one per file; bad options stop the
    // import before the folder is asked for.
    if (kind == LibraryKind::Template && mode == ImportMode::Each) {
        options.processing = Processing();
        options.hooks = Hooks(options.processing);
        if (!CheckProcessing(options.processing, options.hooks)) return;
    }
    // The picker starts from the folder remembered on the import button, and the chosen folder is
    // stored back for next time.
    const QString folder =
        PickFolder(ControlTag(m_import), QStringLiteral("选择要导入文件所在文件夹："), false, this);
    if (folder.isEmpty()) return;
    SetControlTag(m_import, folder);
    if (mode != ImportMode::Each && LibraryTreeView::NodeKind(current) == TreeItemKind::Entry) {
        // One entry replaces the selected entry's content: never without asking.
        if (!CurrentPrompter().AskOkCancel(this, title,
                                           Q(ReplaceEntryQuestion(kind, S(current->text(0))))))
            return;
        options.targetRecord = LibraryTreeView::RecordNumber(current);
    }
    if (kind == LibraryKind::Element)
        options.elementParams = ElementParams(mode == ImportMode::Paths);

    LibraryStore& store = m_panel.Data().Store(kind);
    // Records numbered above this count are treated as new: with 12 records before, non-deleted
    // records 13 and up get tree nodes afterwards. The count is 0 when the library cannot be
    // selected.
    const int before = store.SelectLibrary(library) ? store.RecordCount() : 0;
    // The lambda scope ends the Working guard before any report box, so the caption is restored
    // and m_working is false while the user reads the report.
    Result<ImportReport> report = [&] {
        Working working(m_working, m_stop, m_import, QStringLiteral("正在读取文件.."));
        m_importing = true;
        m_done = m_total = 0;
        Result<ImportReport> done = ImportFolder(store, library, S(folder), options,
                                                 Progress(m_import), [this] { return m_stop; });
        m_importing = false;
        return done;
    }();
    if (!report) {
        ShowReport(title, Q(report.Message()), true);
        return;
    }
    // Replaced entries leave the tree for the deleted list before their successors come in.
    m_panel.RemoveEntryNodes(kind, report->replaced);
    // Each mode lists the library again and adds every new record; the other modes add a node only
    // when a new entry was created rather than the selected one replaced.
    if (mode == ImportMode::Each) {
        std::vector<RecordSummary> added;
        if (store.SelectLibrary(library))
            if (auto records = store.ListRecords())
                for (RecordSummary& record : *records)
                    if (record.recordNumber > before && !record.deleted)
                        added.push_back(std::move(record));
        m_panel.AddEntryNodes(kind, library, added);
        m_panel.EntriesAdded(kind);
    } else if (options.targetRecord == 0 && report->entryRecord > 0) {
        m_panel.AddEntryNodes(kind, library,
                              {{report->entryRecord, 0, report->entryName, 0, false}});
        m_panel.EntriesAdded(kind);
    }
    // After Each, the current library node is expanded (the entry's parent when an entry is
    // selected); otherwise the single imported entry is shown.
    if (mode == ImportMode::Each) {
        if (QTreeWidgetItem* node = m_panel.Tree(kind)->currentItem())
            (LibraryTreeView::NodeKind(node) == TreeItemKind::Entry ? node->parent() : node)
                ->setExpanded(true);
    } else if (report->entryRecord > 0) {
        m_panel.ShowEntryOf(kind, library, report->entryRecord);
    }
    // Skipped files, notes, skipped clashes or a stop turn the report into a warning.
    ShowReport(title, Q(ImportDoneText(*report)),
               !report->skipped.empty() || !report->notes.empty() || report->clashesSkipped > 0 ||
                   report->stopped);
}

void ImportExportWindow::ExportLibrary() {
    // As in ImportFiles: a press during a run asks for a stop, a library must be selected, and the
    // folder is remembered on the export button.
    if (m_working) {
        m_stop = true;
        return;
    }
    const LibraryKind kind = Area();
    const QString title = QStringLiteral("导出");
    QTreeWidgetItem* current = m_panel.Tree(kind)->currentItem();
    if (!current || LibraryTreeView::NodeKind(current) == TreeItemKind::Root) {
        CurrentPrompter().Warn(this, title,
                               QStringLiteral("请先选择") + KindQ(kind) + QStringLiteral("库"));
        return;
    }
    const QString folder =
        PickFolder(ControlTag(m_export), QStringLiteral("选择要导出到文件夹："), false, this);
    if (folder.isEmpty()) return;
    SetControlTag(m_export, folder);
    Result<ExportReport> report = [&] {
        Working working(m_working, m_stop, m_export, QStringLiteral("导出"));
        return proseloom::ExportLibrary(
            m_panel.Data().Store(kind), S(LibraryTreeView::LibraryName(current)), S(folder),
            ExportExtension(S(m_filter->text())), Progress(m_export), [this] { return m_stop; });
    }();
    if (!report) {
        CurrentPrompter().Warn(this, title, Q(report.Message()));
        return;
    }
    ShowReport(title, Q(ExportDoneText(*report)), !report->failures.empty());
}

void ImportExportWindow::ProcessLibraries(bool all) {
    if (m_working) {
        m_stop = true;
        return;
    }
    const QString title = all ? m_processAll->text() : m_processCurrent->text();
    // Only the three options meant for stored templates: a tick left from an import must not
    // strip or extend every stored template.
    const TemplateProcessing options = StoredTemplateProcessing(Processing());
    // The confirmation comes only after at least one of the three stored-template options is
    // ticked; then the hooks are validated and the panel may save before the store is touched.
    if (options.wrap == WrapWhere::None && !options.addPrefixSuffix && !options.insertMarker) {
        CurrentPrompter().Warn(this, title, Q(std::string(kNoStoredProcessingText)));
        return;
    }
    if (!CurrentPrompter().AskOkCancel(this, title, Q(StoredProcessingQuestion(all)))) return;
    const ProcessingHooks hooks = Hooks(options);
    if (!CheckProcessing(options, hooks)) return;
    if (!m_panel.OfferSave(LibraryKind::Template)) return;
    LibraryStore& store = m_panel.Data().Store(LibraryKind::Template);
    std::vector<std::string> libraries;
    if (all) {
        // All uses every library in the store's order; otherwise only the library of the selected
        // node is processed.
        libraries = store.GetOrder();
    } else {
        QTreeWidgetItem* current = m_panel.Tree(LibraryKind::Template)->currentItem();
        if (!current || LibraryTreeView::NodeKind(current) == TreeItemKind::Root) {
            CurrentPrompter().Warn(this, title, QStringLiteral("请先选择模板库"));
            return;
        }
        libraries.push_back(S(LibraryTreeView::LibraryName(current)));
    }
    QPushButton* button = all ? m_processAll : m_processCurrent;
    StoredProcessingReport total;
    {
        Working working(m_working, m_stop, button, QStringLiteral("开始自动套..."));
        // Libraries are processed one at a time, so the button can name each one and m_stop is
        // checked between them; processEvents lets the new caption and a stop press through.
        for (const std::string& library : libraries) {
            if (m_stop) break;
            button->setText(QStringLiteral("正在套模板库 ") + Q(library));
            QApplication::processEvents();
            Result<StoredProcessingReport> done =
                ProcessStoredTemplates(store, {library}, options, hooks, [this] { return m_stop; });
            // A failing library is noted and the loop goes on with the next one.
            if (!done) {
                total.failures.push_back(library + "：" + done.Message());
                continue;
            }
            total.libraries += done->libraries;
            total.records += done->records;
            total.changed += done->changed;
            total.failures.insert(total.failures.end(), done->failures.begin(),
                                  done->failures.end());
        }
    }
    m_panel.ShowSelectedAgain(LibraryKind::Template);
    QStringList text{QStringLiteral("已套模板库 %1 个").arg(total.libraries)};
    for (const std::string& failure : total.failures) text << Q(failure);
    // Processing only the current library reports only on failure; processing all always reports.
    if (all || !total.failures.empty())
        ShowReport(title, text.join(u'\n'), !total.failures.empty());
}

}  // namespace proseloom
