/*
 * Lists an area's deleted entries in a table and brings selected ones back. FillRestoreList takes
 * the panel's deleted list, fills in missing bookmarks while record numbers still hold, and hands
 * it to DeletedListModel, whose summaries come from a short content read. Double clicks, the
 * context menu and the buttons lead to PreviewDeleted or RestoreSelected, and both reach each
 * record through RecordOf, which prefers the bookmark. RestoreSelected asks about name clashes,
 * restores in one call, adds tree nodes for the successes and then removes only those from both
 * the model and the panel's list.
 */
#include "gui/corepanel/restore_deleted_window.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <tuple>

#include "core/library/deleted_entries.h"
#include "core/library/library_store.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "gui/common/accessibility.h"
#include "gui/common/prompter.h"
#include "gui/common/text_input_dialog.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/deleted_list_model.h"
#include "gui/corepanel/panel_text.h"

namespace proseloom {

using namespace panel_text;

namespace {

// Characters shown by the read-only preview dialog; the Alt path writes the whole field instead.
constexpr int kPreviewChars = 10000;
// The store field that both the preview and the full write-out read the content from.
constexpr int kContentField = 2;

// Goes to the entry's record by its bookmark, so a purge elsewhere never shows another record.
std::optional<int> RecordOf(LibraryStore& store, const DeletedEntry& entry) {
    // The library is selected first, and any failed step yields nullopt.
    if (!store.SelectLibrary(entry.libraryName)) return std::nullopt;
    // A zero bookmark counts as none, so the stored record number is the fallback.
    if (entry.bookmark != 0 ? !store.GoToBookmark(entry.bookmark)
                            : !store.GoToRecord(entry.recordNumber))
        return std::nullopt;
    // The number returned is where the store actually landed, which after a bookmark move may
    // differ from entry.recordNumber.
    return store.RecordNumber();
}

// The first maxChars characters of the entry's content (elements with overflow), or why not.
Result<TextPreview> ReadContent(LibraryStore& store, LibraryKind kind, const DeletedEntry& entry,
                                int maxChars) {
    std::optional<int> record = RecordOf(store, entry);
    // The last argument asks for overflow text only for elements. A failed lookup and a failed
    // read both end in the store's last error text.
    std::optional<TextPreview> preview =
        record
            ? store.ReadTextPreview(kContentField, *record, maxChars, kind == LibraryKind::Element)
            : std::nullopt;
    if (!preview) return Status::Failure(store.LastErrorText());
    return *preview;
}

// The question before entries come back whose names live entries have.
QString ClashQuestion(const std::vector<DeletedEntry>& entries,
                      const std::vector<std::size_t>& clashes) {
    // At most 20 names are listed, while the heading still gives the full count and an ellipsis
    // marks the rest: with 23 clashes the text says 23 and shows 20 lines, then ……
    constexpr std::size_t kListed = 20;
    QStringList lines;
    for (std::size_t i = 0; i < clashes.size() && i < kListed; ++i) {
        const DeletedEntry& entry = entries[clashes[i]];
        lines << Q(entry.name) + QStringLiteral("（") + Q(entry.libraryName) + QStringLiteral("）");
    }
    if (clashes.size() > kListed) lines << QStringLiteral("……");
    return QStringLiteral("以下 %1 个在库中已有同名的，照原名恢复后同名的只有一个能用到：\r\n")
               .arg(clashes.size()) +
           lines.join(QStringLiteral("\r\n")) +
           QStringLiteral(
               "\r\n\r\n选“是”改名恢复（如“名称 (恢复)”），选“否”跳过这些、只恢复其余的，"
               "选“取消”什么也不恢复。");
}

QPushButton* Button(QWidget* owner, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), owner);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    return button;
}

// The object name lets the context-menu handler find the preview and write-out items again to
// enable or disable them.
QAction* MenuItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    return action;
}

}  // namespace

RestoreDeletedWindow::RestoreDeletedWindow(CorePanel& panel, LibraryKind kind, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_panel(panel),
      m_kind(kind),
      m_modifiers(&QApplication::keyboardModifiers),
      m_open([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }) {
    setObjectName(QStringLiteral("RestoreDeletedWindow"));
    setWindowTitle(QStringLiteral("恢复已删除的"));
    BuildControls();
    SetAccessibleNames(this);
    resize(760, 460);
}

RestoreDeletedWindow::~RestoreDeletedWindow() = default;

void RestoreDeletedWindow::BuildControls() {
    // The model calls back for each entry's summary: a failed read shows ? as the size and the
    // error as the text, so one unreadable entry does not stop the list.
    m_model = new DeletedListModel(
        [this](const DeletedEntry& entry) {
            Result<TextPreview> read =
                ReadContent(m_panel.Data().Store(m_kind), m_kind, entry, kDeletedPreviewChars);
            if (!read) return DeletedSummary{QStringLiteral("?"), Q(read.Message())};
            return DeletedSummary{Q(SizeText(read->byteSize)), Q(read->text)};
        },
        this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("列表框"));
    m_list->setAccessibleName(QStringLiteral("选定要恢复的列表"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Fixed row heights: the view then never measures rows it does not show.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one text line high plus 6 pixels of padding.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 140);
    m_list->setColumnWidth(1, 110);
    m_list->setColumnWidth(2, 80);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // Only Alt on its own counts: Alt held together with Shift or Ctrl compares unequal and
        // gives the plain preview.
        PreviewDeleted(index.row(), m_modifiers() == Qt::AltModifier);
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("恢复列表菜单"));
    // Both menu previews act on the current row, not on the row under the click.
    connect(MenuItem(m_menu, "菜单预览", "预览内容（双击）"), &QAction::triggered, this,
            [this] { PreviewDeleted(CurrentRow(), false); });
    connect(MenuItem(m_menu, "菜单写出", "写出全部内容并打开（Alt+双击）"), &QAction::triggered,
            this, [this] { PreviewDeleted(CurrentRow(), true); });
    m_menu->addSeparator();
    connect(MenuItem(m_menu, "菜单恢复", "恢复"), &QAction::triggered, this,
            &RestoreDeletedWindow::RestoreSelected);
    connect(MenuItem(m_menu, "菜单全选", "全选"), &QAction::triggered, this,
            &RestoreDeletedWindow::SelectAll);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Preview and write-out need a row, so they are disabled when the click misses every row;
        // restore and select-all stay enabled because they work on the selection.
        const bool onRow = m_list->indexAt(at).isValid();
        for (const char* name : {"菜单预览", "菜单写出"})
            m_menu->findChild<QAction*>(QString::fromUtf8(name))->setEnabled(onRow);
        m_menu->popup(m_list->viewport()->mapToGlobal(at));
    });

    auto* restore = m_restoreButton = Button(this, "按钮恢复", "恢复");
    auto* all = Button(this, "按钮全选", "全选");
    auto* help = Button(this, "按钮帮助", "帮助");
    connect(restore, &QPushButton::clicked, this, &RestoreDeletedWindow::RestoreSelected);
    connect(all, &QPushButton::clicked, this, &RestoreDeletedWindow::SelectAll);
    connect(help, &QPushButton::clicked, this, [this] {
        CurrentPrompter().Inform(
            this, QStringLiteral("帮助"),
            QStringLiteral(
                "双击列表项，可查看更大长度的内容预览（10000字），在双击时按下Alt键，将写"
                "出全部内容到本地文件并打开。\r\n\r\n如果程序被正常关闭，将不能再恢复！"));
    });

    auto* label = new QLabel(QStringLiteral("选定要恢复的列表："), this);
    label->setBuddy(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Help comes first and restore last, pushed to the right by the stretch.
    for (QPushButton* button : {help, all, restore}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void RestoreDeletedWindow::FillRestoreList() {
    std::vector<DeletedEntry> entries = m_panel.DeletedEntries(m_kind);
    // Entries deleted in this run may lack their bookmark: take it now, while the record
    // numbers still hold, so a restore never finds another record.
    LibraryStore& store = m_panel.Data().Store(m_kind);
    // Entries whose record can no longer be found keep a zero bookmark and fall back to their
    // record number later.
    for (DeletedEntry& entry : entries)
        if (entry.bookmark == 0 && RecordOf(store, entry)) entry.bookmark = store.Bookmark();
    m_model->SetEntries(std::move(entries));
    ShowCaption();
}

void RestoreDeletedWindow::ShowCaption() {
    setWindowTitle(QStringLiteral("恢复已删除的") + KindQ(m_kind) +
                   QStringLiteral("（%1 个，双击可预览内容）").arg(m_model->rowCount()));
}

int RestoreDeletedWindow::CurrentRow() const {
    const QModelIndex current = m_list->currentIndex();
    // -1 means there is no current row; PreviewDeleted ignores it through its range check.
    return current.isValid() ? current.row() : -1;
}

std::vector<int> RestoreDeletedWindow::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Ascending order; RestoreSelected walks it backwards.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RestoreDeletedWindow::SelectAll() { m_list->selectAll(); }

void RestoreDeletedWindow::PreviewDeleted(int row, bool withAlt) {
    // Rows out of range, including -1 from CurrentRow, are ignored without a message.
    if (row < 0 || row >= m_model->rowCount()) return;
    const DeletedEntry& entry = m_model->Entry(row);
    LibraryStore& store = m_panel.Data().Store(m_kind);
    if (!withAlt) {
        Result<TextPreview> read = ReadContent(store, m_kind, entry, kPreviewChars);
        if (!read) {
            CurrentPrompter().Warn(this, QStringLiteral("查看内容失败！"), Q(read.Message()));
            return;
        }
        // The dialog is display-only and read-only with scroll bars, and its result is not used.
        TextRequest request;
        request.prompt = Q(entry.name) + QStringLiteral("的内容预览：");
        request.startText = Q(read->text);
        request.inputMode = TextInputMode::ReadOnly;
        request.displayOnly = true;
        request.scrollBars = true;
        ShowTextDialog(request, this);
        return;
    }
    // The Alt path reads the whole field rather than a preview and writes it as GBK; a failure to
    // create the folders and a failure to write share one message that names the path.
    const std::string path = DeletedContentPath(S(m_panel.DataFolder()), m_kind, entry.name);
    std::optional<int> record = RecordOf(store, entry);
    std::optional<std::string> content =
        record ? store.ReadTextField(kContentField, *record, m_kind == LibraryKind::Element)
               : std::nullopt;
    if (!content) {
        CurrentPrompter().Warn(this, QStringLiteral("查看内容失败！"), Q(store.LastErrorText()));
        return;
    }
    if (!EnsureFolders(path) || !WriteText(path, *content, TextEncoding::Gbk).ok) {
        CurrentPrompter().Warn(this, QStringLiteral("查看内容失败！"),
                               QStringLiteral("写出内容错误，请检查这个地址是否可写：") + Q(path));
        return;
    }
    // A file is opened only after it was written in full.
    m_open(Q(path));
}

void RestoreDeletedWindow::RestoreSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        CurrentPrompter().Inform(
            this, QStringLiteral("恢复"),
            QStringLiteral("请选定至少一个要恢复的项目！\r\n最好在树型框选定当前要恢复的项目所在库"
                           "节点，这样恢复速度快。"));
        return;
    }
    LibraryStore& store = m_panel.Data().Store(m_kind);
    std::vector<int> restored;
    QStringList failures;
    // One transaction per library: restoring thousands takes a moment, not one sync each.
    std::vector<DeletedEntry> entries;
    std::vector<int> entryRows;  // the row of each entry
    // Walking the rows backwards puts the entries in descending row order; entryRows keeps each
    // entry's row at the same index, so results can be mapped back to the list.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        entries.push_back(m_model->Entry(*row));
        entryRows.push_back(*row);
    }
    // A restored entry must never shadow a live one of its name: rename it, or leave it here.
    RestoreClash clash = RestoreClash::Refuse;
    // Clash results are indices into entries.
    const std::vector<std::size_t> clashes = FindRestoreClashes(store, entries);
    if (!clashes.empty()) {
        const Answer answer = CurrentPrompter().AskYesNoCancel(this, QStringLiteral("恢复"),
                                                               ClashQuestion(entries, clashes));
        // Cancel returns before anything has changed.
        if (answer == Answer::Cancel) return;
        if (answer == Answer::Yes) {
            clash = RestoreClash::Rename;
        } else {
            // No drops each clashing entry and its row from both vectors at the same index, which
            // keeps the two vectors parallel.
            for (auto i = clashes.rbegin(); i != clashes.rend(); ++i) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*i));
                entryRows.erase(entryRows.begin() + static_cast<std::ptrdiff_t>(*i));
            }
        }
    }
    // One status per entry, in the order of entries.
    std::vector<Status> statuses = RestoreDeletedEntries(store, entries, clash);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DeletedEntry& entry = entries[i];
        Status& done = statuses[i];
        RecordSummary node{entry.recordNumber, entry.bookmark, entry.name, entry.elementType};
        // A restore that succeeded in the store still counts as failed when the tree has no node
        // for its library, and its row then stays in the list.
        if (done && !m_panel.AddEntryNodes(m_kind, entry.libraryName, {node}))
            done = Status::Failure("树型框中找不到" + std::string(KindWord(m_kind)) + "库：" +
                                   entry.libraryName);
        if (!done) {
            failures << Q(entry.libraryName) + QStringLiteral(" / ") + Q(entry.name) +
                            QStringLiteral("：") + Q(done.Message());
            continue;
        }
        // restored holds list rows, not indices into entries.
        restored.push_back(entryRows[i]);
    }
    // Only the restored entries leave the area's list: entries deleted while this window was
    // open must stay restorable.
    std::set<std::tuple<std::string, int, std::string>> done;
    // The keys are read from the model before RemoveRows drops those rows; after the removal the
    // same row numbers would name other entries.
    for (int row : restored) {
        const DeletedEntry& entry = m_model->Entry(row);
        done.emplace(entry.libraryName, entry.recordNumber, entry.name);
    }
    // The panel's list is read afresh and matched by library, record number and name, so entries
    // added to it since the window was filled survive.
    std::vector<DeletedEntry> remaining = m_panel.DeletedEntries(m_kind);
    std::erase_if(remaining, [&done](const DeletedEntry& entry) {
        return done.contains({entry.libraryName, entry.recordNumber, entry.name});
    });
    // The rows arrive in descending order, as built from the reversed walk.
    m_model->RemoveRows(restored);
    m_panel.SetDeletedEntries(m_kind, std::move(remaining));
    m_panel.EntriesAdded(m_kind);
    ShowCaption();
    // Only entries dropped by a No answer count as skipped: with 5 selected and 2 clashing, 3 are
    // tried and 2 are reported as skipped. Failures are counted separately.
    const std::size_t skipped = rows.size() - entries.size();
    const QString skippedText =
        skipped == 0
            ? QString()
            : QStringLiteral("\r\n跳过了 %1 个与现有的同名的%2。").arg(skipped).arg(KindQ(m_kind));
    if (failures.isEmpty()) {
        CurrentPrompter().Inform(this, QStringLiteral("恢复"),
                                 QStringLiteral("恢复完毕！") + skippedText);
        return;
    }
    // On a partial success the message gives the restored count, lists each failure as library /
    // name: reason, and adds the skipped line.
    CurrentPrompter().Warn(this, QStringLiteral("恢复"),
                           QStringLiteral("恢复了 %1 个，以下 %2 个未能恢复：\r\n")
                                   .arg(restored.size())
                                   .arg(failures.size()) +
                               failures.join(QStringLiteral("\r\n")) + skippedText);
}

}  // namespace proseloom
