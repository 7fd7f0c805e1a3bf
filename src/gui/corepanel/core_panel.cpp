/*
 * Builds the core panel's widgets and carries its state between runs. There are two areas,
 * templates above elements, each a toolbar over a fixed-width tree beside an editor, and the
 * element settings panel sits beside the element editor; below them come a hidden title box, the
 * generation bar and the option menu. Loading waits for the first show: Load opens the workspace
 * over the data folder, reads the option ticks and the bar and title box settings, and fills both
 * trees with the saved selection, expansion and checks. SaveState writes the same things back, and
 * the destructor calls it only for a loaded panel.
 */
#include "gui/corepanel/core_panel.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/settings/settings_file.h"
#include "core/viewer/home_trash.h"
#include "core/workspace/core_panel.h"
#include "core/workspace/panel_texts.h"
#include "gui/common/prompter.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/panel_text.h"
#include "gui/corepanel/title_settings_box.h"
#include "gui/editors/content_editor.h"

namespace proseloom {

using namespace panel_text;

namespace {

// Both trees get this fixed width, so a resize only changes the editor column beside them.
constexpr int kTreeWidth = 240;

}  // namespace

// Ctrl and Alt are read through m_modifiers, which starts as the application's live keyboard state
// until SetModifierSource replaces it.
CorePanel::CorePanel(SettingsFile& settings, const QString& dataFolder, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_dataFolder(dataFolder),
      m_modifiers(&QApplication::keyboardModifiers) {
    setObjectName(QStringLiteral("CorePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Templates are added first, so their area sits above the elements'; both get stretch 1, which
    // gives each half the height when both are visible.
    BuildArea(m_templates, layout);
    BuildArea(m_elements, layout);
    // 标题.. shows the box in the element area's place, laid out like it: it never covers
    // controls that stay visible.
    m_titleBox = new TitleSettingsBox(this);
    // The title box takes stretch 1 like the areas, so when it replaces the element area the
    // layout keeps the same split.
    m_titleBox->hide();
    layout->addWidget(m_titleBox, 1);
    m_bar = new GenerationBar(this);
    layout->addWidget(m_bar);
    // Must come after the title box exists: BuildOptionMenu ends with SetLayout, which asks
    // m_titleBox whether it is hidden.
    BuildOptionMenu();
    // F5 works only while the focus is somewhere inside the panel, not from other tabs.
    auto* preview = new QShortcut(QKeySequence(Qt::Key_F5), this);
    preview->setContext(Qt::WidgetWithChildrenShortcut);
    connect(preview, &QShortcut::activated, this, &CorePanel::Preview);
    ConnectRun();
    // The lambdas made here capture the Area by reference; that is sound only because both areas
    // are members that live as long as the panel.
    ConnectArea(m_templates);
    ConnectArea(m_elements);
}

CorePanel::~CorePanel() {
    // Only a loaded panel writes its state, so the saved selection, checks and option ticks are
    // not replaced by those of trees that were never filled.
    if (m_loaded) SaveState();
}

// Expects area.kind to be set already, as the member initialisers do; the element area gets scroll
// bars both ways and the element panel to the right of its editor, the template area wraps its
// lines.
void CorePanel::BuildArea(Area& area, QVBoxLayout* layout) {
    const bool elements = area.kind == LibraryKind::Element;
    area.box = new QWidget(this);
    auto* column = new QVBoxLayout(area.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    area.toolbar = new LibraryToolbar(area.kind, area.box);
    column->addWidget(area.toolbar);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    area.tree = new LibraryTreeView(area.kind, area.box);
    // kTreeWidth applies to each tree separately; the editor host gets stretch 1 in the row.
    area.tree->setFixedWidth(kTreeWidth);
    row->addWidget(area.tree);
    auto* host = new QWidget(area.box);
    host->setObjectName(elements ? QStringLiteral("元素图片框") : QStringLiteral("模板图片框"));
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    area.editor =
        new ContentEditor(elements ? QStringLiteral("元素编辑框") : QStringLiteral("模板编辑框"),
                          elements ? ScrollMode::BothBars : ScrollMode::Wrapped, host);
    hostLayout->addWidget(area.editor);
    row->addWidget(host, 1);
    if (elements) {
        m_panel = new ElementPanelWidget(area.box);
        m_panel->hide();  // shown while an element is
        row->addWidget(m_panel);
    }
    column->addLayout(row, 1);
    layout->addWidget(area.box, 1);
    area.editor->SetReadOnly(true);  // until an entry is shown
}

// Captions come from kOptionMenuChecks in order: a separator goes before the fourth, and the tool
// commands go between two separators before the seventh. Every action is checkable, and those from
// the seventh on join the exclusive layout group.
void CorePanel::BuildOptionMenu() {
    m_optionMenu = new QMenu(this);
    m_optionMenu->setObjectName(QStringLiteral("选项菜单"));
    m_layoutGroup = new QActionGroup(this);
    m_layoutGroup->setExclusive(true);
    int index = 0;
    for (const char* caption : kOptionMenuChecks) {
        if (index == 3) m_optionMenu->addSeparator();
        if (index == 6) {
            m_optionMenu->addSeparator();
            AddToolCommands();
            m_optionMenu->addSeparator();
        }
        QAction* action = m_optionMenu->addAction(QString::fromUtf8(caption));
        // The object name is the trimmed caption while the text keeps its leading spaces; lookups
        // go by the trimmed name, the settings keys by the untrimmed text.
        action->setObjectName(QString::fromUtf8(caption).trimmed());
        action->setCheckable(true);
        if (index >= 6) m_layoutGroup->addAction(action);
        ++index;
    }
    const QList<QAction*> actions = m_optionMenu->actions();
    // Trims like the naming above, so an indented caption such as the sleeping option is found by
    // its bare words.
    auto find = [this](const char* caption) {
        return m_optionMenu->findChild<QAction*>(QString::fromUtf8(caption).trimmed());
    };
    QAction* stop = find("任一元素调完全局停止生成");
    QAction* sleeping = find("    仅限调完休眠元素");
    // The sleeping-only option is usable only while the stop option is ticked; it starts disabled
    // because the stop option starts unticked.
    connect(stop, &QAction::toggled, sleeping, &QAction::setEnabled);
    sleeping->setEnabled(false);
    // Either editor switch reapplies both to both editors.
    connect(find("禁止高亮元素"), &QAction::toggled, this, [this] { ApplyEditorOptions(); });
    connect(find("禁止自动输入"), &QAction::toggled, this, [this] { ApplyEditorOptions(); });
    // Only triggered is connected: setChecked from code does not emit it, so SetLayout calling
    // setChecked cannot loop back here.
    connect(m_layoutGroup, &QActionGroup::triggered, this, [this] { SetLayout(CurrentLayout()); });
    // The Halves default holds until Load reads the saved ticks.
    find("平分显示")->setChecked(true);
    SetLayout(Layout::Halves);
}

void CorePanel::ConnectArea(Area& area) {
    LibraryTreeView* tree = area.tree;
    // Every change of a tree's current node goes through the unsaved-change rule in
    // OnCurrentChanged.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this, &area](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                OnCurrentChanged(area, current, previous);
            });
    connect(tree, &LibraryTreeView::nodeRenamed, this,
            [this, &area](QTreeWidgetItem* item, const QString& oldText, const QString& newText) {
                OnRenamed(area, item, oldText, newText);
            });
    connect(area.toolbar, &LibraryToolbar::buttonClicked, this,
            [this, &area](int index) { OnToolbarButton(area, index); });
    // Ctrl+S and Ctrl+F act on the area that holds the focus.
    auto* save = new QShortcut(QKeySequence::Save, area.box);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this, &area] { (void)SaveShownEntry(area.kind); });
    auto* find = new QShortcut(QKeySequence::Find, area.box);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this, &area] { ShowFindDialog(area.kind); });
    // The right click is handled by OnRightClick instead of a context menu.
    area.tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, &area](const QPoint& at) { OnRightClick(area, at); });
    // Each toolbar's new menu gets a new-library command for its own kind.
    QAction* newLibrary = area.toolbar->NewMenu()->addAction(
        QStringLiteral("新建") + KindQ(area.kind) + QStringLiteral("库"));
    connect(newLibrary, &QAction::triggered, this, [this, &area] { NewLibrary(area.kind); });
    // Only the element tree has library checks, the settings panel's preview and file drops.
    if (area.kind == LibraryKind::Element) {
        connect(tree, &LibraryTreeView::libraryCheckChanged, this, &CorePanel::OnLibraryChecked);
        connect(m_panel, &ElementPanelWidget::previewChanged, this, &CorePanel::ShowPreview);
        // Dropping files onto the element editor ticks the panel's path list control, but only
        // when that control is a button.
        connect(area.editor, &ContentEditor::filesDropped, this, [this] {
            if (auto* box =
                    qobject_cast<QAbstractButton*>(m_panel->Control(PanelControl::PathList)))
                box->setChecked(true);
        });
    }
}

// Any kind other than Template maps to the element area.
CorePanel::Area& CorePanel::AreaOf(LibraryKind kind) {
    return kind == LibraryKind::Template ? m_templates : m_elements;
}

const CorePanel::Area& CorePanel::AreaOf(LibraryKind kind) const {
    return kind == LibraryKind::Template ? m_templates : m_elements;
}

LibraryTreeView* CorePanel::Tree(LibraryKind kind) const { return AreaOf(kind).tree; }
LibraryToolbar* CorePanel::Toolbar(LibraryKind kind) const { return AreaOf(kind).toolbar; }
ContentEditor* CorePanel::Editor(LibraryKind kind) const { return AreaOf(kind).editor; }

void CorePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Deferred by a zero timer, so the panel is shown before the data folder is opened; a failed
    // Load leaves m_loaded false and the next show tries again.
    if (!m_loaded) QTimer::singleShot(0, this, [this] { Load(); });
}

// ---- loading and saving the panel's state

bool CorePanel::Load() {
    if (m_loaded) return true;
    // On failure nothing else is set up and the panel stays unloaded, so the destructor writes
    // nothing.
    if (Status opened = m_data.OpenWith(m_settings, S(m_dataFolder)); !opened) {
        CurrentPrompter().Warn(this, QStringLiteral("核心面板"), Q(opened.Message()));
        return false;
    }
    // The user's trash as the command line finds it; never one in the working directory.
    for (LibraryKind kind : {LibraryKind::Template, LibraryKind::Element})
        m_data.Store(kind).SetTrash([](const std::filesystem::path& path) {
            // Any verdict other than Moved counts as a failed trash for the store.
            return MoveToHomeTrash(path.string()).verdict == TrashVerdict::Moved;
        });
    // The option keys are read in the core panel section, each under the action's untrimmed text,
    // with the current tick as default.
    m_settings.SetSection(kCorePanelSection);
    for (QAction* action : m_optionMenu->actions())
        if (action->isCheckable())
            action->setChecked(m_settings.ReadBoolKey(S(action->text()), action->isChecked()));
    if (!m_layoutGroup->checkedAction())  // nothing saved or none ticked: both areas
        m_optionMenu->findChild<QAction*>(QStringLiteral("平分显示"))->setChecked(true);
    // Ticking from settings does not emit triggered, so the layout is applied here explicitly.
    SetLayout(CurrentLayout());
    ApplyEditorOptions();
    // The bar follows the title box's mode only after both have read their settings.
    m_bar->Load(m_settings);
    m_titleBox->Load(m_settings);
    m_bar->ShowMode(m_titleBox->Mode());
    m_bar->SetProtectedFolder(m_dataFolder);
    // No automatic check and no save question while the saved selection is restored.
    m_loading = true;
    // The template editor is filled before the element index exists; IndexChanged during the
    // element area's load then hands the index to both editors.
    LoadArea(m_templates);
    LoadArea(m_elements);
    m_loading = false;
    // Set last, after both trees are filled, so a failure before this point leaves the panel
    // unloaded.
    m_loaded = true;
    return true;
}

// Reads the tree from the workspace and the saved view from the settings, keeps the area's deleted
// list, and for elements rebuilds the index from the same checked list the tree is filled with.
void CorePanel::LoadArea(Area& area) {
    LibraryTree tree = m_data.LoadTree(area.kind);
    SavedTreeView saved = ReadSavedTreeView(m_settings, area.kind);
    area.deleted = tree.deleted;
    if (area.kind == LibraryKind::Element) {
        m_index = BuildElementIndex(tree, saved.checked);
        IndexChanged();
    }
    // Cleared so the test below can tell whether setCurrentItem went through OnCurrentChanged,
    // which sets previous again.
    area.previous = nullptr;
    area.tree->Fill(tree, saved.checked, saved.expanded, -1);
    // A saved index that no longer exists falls back to the first node; on an empty tree nothing
    // is selected.
    QTreeWidgetItem* selected = area.tree->ItemAt(saved.selected);
    if (!selected) selected = area.tree->ItemAt(0);
    area.tree->setCurrentItem(selected);
    // When the chosen node was already current, no change signal came and previous is still null,
    // so it is shown here directly.
    if (area.tree->currentItem() && !area.previous) ShowNode(area, area.tree->currentItem());
}

// Everything is written inside one batch of the settings file; the order saves' statuses are
// ignored.
void CorePanel::SaveState() {
    m_settings.BeginBatch();
    for (Area* area : {&m_templates, &m_elements}) {
        SavedTreeView view;
        view.selected = area->tree->SelectedIndex();
        view.expanded = area->tree->ExpandedIndices();
        view.checked = area->tree->CheckedIndices();
        WriteSavedTreeView(m_settings, area->kind, view);
        (void)m_data.SaveOrder(area->kind);
    }
    // The option keys go into the core panel section, selected after the trees' views are written.
    m_settings.SetSection(kCorePanelSection);
    for (QAction* action : m_optionMenu->actions())
        if (action->isCheckable()) m_settings.WriteBoolKey(S(action->text()), action->isChecked());
    m_bar->Save(m_settings);
    m_titleBox->Save(m_settings);
    m_settings.EndBatch();
}

// ---- layout and options

CorePanel::Layout CorePanel::CurrentLayout() const {
    // Matched by object name; no ticked action or any other name gives Halves.
    QAction* checked = m_layoutGroup->checkedAction();
    if (!checked) return Layout::Halves;
    if (checked->objectName() == QStringLiteral("只显示模板区")) return Layout::TemplatesOnly;
    if (checked->objectName() == QStringLiteral("只显示元素区")) return Layout::ElementsOnly;
    return Layout::Halves;
}

void CorePanel::SetLayout(Layout layout) {
    // Indexed by the Layout value, so this order must match the enum: TemplatesOnly, ElementsOnly,
    // Halves.
    const char* names[] = {"只显示模板区", "只显示元素区", "平分显示"};
    const QString name = QString::fromUtf8(names[static_cast<int>(layout)]);
    if (QAction* action = m_optionMenu->findChild<QAction*>(name)) action->setChecked(true);
    m_templates.box->setVisible(layout != Layout::ElementsOnly);
    // The element area also stays hidden while the title box shows in its place.
    m_elements.box->setVisible(layout != Layout::TemplatesOnly && m_titleBox->isHidden());
}

// An action not found counts as unticked.
bool CorePanel::OptionTicked(const char* caption) const {
    QAction* action = m_optionMenu->findChild<QAction*>(QString::fromUtf8(caption).trimmed());
    return action && action->isChecked();
}

void CorePanel::ApplyEditorOptions() {
    const bool noColours = OptionTicked("禁止高亮元素");
    const bool noAutoInput = OptionTicked("禁止自动输入");
    for (Area* area : {&m_templates, &m_elements}) {
        area->editor->SetHighlightOff(noColours, true);
        area->editor->SetAutoInputOff(noAutoInput);
    }
}

// Both editors get the same index pointer again and then rebuild from it.
void CorePanel::IndexChanged() {
    for (Area* area : {&m_templates, &m_elements}) {
        area->editor->SetElementIndex(&m_index);
        area->editor->IndexChanged();
    }
}

}  // namespace proseloom
