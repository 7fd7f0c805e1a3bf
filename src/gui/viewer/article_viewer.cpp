/*
 * Article viewer: a directory tree picks a folder, a worker thread lists its files in batches into
 * a list model, and selecting a row reads that file into a text box or, in web mode, a web view.
 * The selected file can be saved, renamed, moved to the trash or deleted for good after asking,
 * and every listed file can be removed in one go. Listings share a Listing object between the
 * worker and the window, and only the one in m_pendingListing may add rows. m_shown holds the
 * path, the article and the line-break style of what is on display, so Save writes back into the
 * same file with the breaks it had.
 */
#include "gui/viewer/article_viewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include "core/settings/settings_file.h"
#include "core/textio/paths.h"
#include "core/viewer/home_trash.h"
#include "gui/common/caption_flash.h"
#include "gui/common/control_persistence.h"
#include "gui/common/prompter.h"
#include "gui/viewer/directory_tree.h"
#include "gui/viewer/file_list_model.h"
#include "gui/viewer/viewer_files.h"
#include "gui/webtools/web_view.h"

namespace proseloom {
namespace {

const char kSection[] = "文章查看器";
const char kLastPathKey[] = "上次路径";
const char kTitle[] = "文章快速筛选器";

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }
QString T(const char* text) { return QString::fromUtf8(text); }

const char kUsageNote[] =
    "\r\n 1、在左侧读入文件列表（目录树点击目录+文件类型设置）<br><br>\r\n\r\n "
    "2、单击文件或按上下光标键"
    "（↑↓）显示该文件内容，按 Del 键删除该文件。<br><br>\r\n\r\n 3、右上角可切换浏览器和文本模式。";

// The note as text mode shows it: its <br> tags are for the web view only.
QString UsageNote(bool web) {
    QString note = QString::fromUtf8(kUsageNote);
    // Only the text form removes the tags; in the web form they make the line breaks.
    return web ? note : note.remove(QStringLiteral("<br>"));
}

// A one-line name box with OK and Cancel; the name without its extension starts selected.
std::optional<QString> AskFileName(QWidget* parent, const QString& name) {
    QInputDialog dialog(parent);
    dialog.setObjectName(T("改名对话框"));
    dialog.setWindowTitle(T("改名"));
    dialog.setLabelText(T("请输入新文件名："));
    dialog.setTextValue(name);
    dialog.setOkButtonText(T("确定"));
    dialog.setCancelButtonText(T("取消"));
    dialog.resize(std::max(420, dialog.sizeHint().width()), dialog.sizeHint().height());
    if (auto* box = dialog.findChild<QLineEdit*>()) {
        const qsizetype dot = name.lastIndexOf(u'.');
        // Selects the part before the last dot, e.g. "a.txt" selects "a"; for no dot, or a leading
        // one as in ".txt", dot is not above 0 and the whole name is selected.
        box->setSelection(0, dot > 0 ? dot : name.size());
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(T(caption), parent);
    button->setObjectName(T(name));
    return button;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text) {
    auto* edit = new QLineEdit(T(text), parent);
    edit->setObjectName(T(name));
    return edit;
}

QLabel* Label(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(T(text), parent);
    label->setBuddy(buddy);
    return label;
}

// The edit box shows "\n"; the file keeps the breaks it had.
QString WithBreaks(QString text, const QString& lineBreak) {
    // Example: with lineBreak "\r\n", "a\nb" becomes "a\r\nb"; with "\n" the text is left
    // unchanged.
    if (lineBreak != QStringLiteral("\n")) text.replace(u'\n', lineBreak);
    return text;
}

QString DominantBreak(const std::string& text) {
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    size_t crlf = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++crlf;
    // CR LF is chosen when at least half the line feeds belong to CR LF pairs: 4 feeds with 2
    // pairs give "\r\n", 3 feeds with 1 pair give "\n", and text with no feeds gives "\n".
    return crlf * 2 >= lines && lines > 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// A path pasted as text or as a file:// address.
QString PathFromClipboard(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive))
        return QUrl(trimmed).toLocalFile();
    return trimmed;
}

}  // namespace

struct ArticleViewer::Listing {
    std::string folder;
    FileListOptions options;
    // Raised when a newer listing replaces this one or the viewer closes; the worker's callback
    // reads it to decide whether to go on.
    std::atomic<bool> stop{false};
    Status status;
    // Batches not yet taken by the window. Many small batches queued behind each other would
    // hold the window up; the window takes whatever has gathered in one go.
    std::mutex mutex;
    std::vector<ListedFile> gathered;
    // True while a TakeBatch call is queued and not yet run, so at most one is waiting at any
    // time.
    bool posted = false;
    // The first names go at once; after that the list grows a few times a second, since every
    // growth makes the view lay out again.
    std::chrono::steady_clock::time_point lastPost{};
};

ArticleViewer::ArticleViewer(SettingsFile& settings, const QString& dataFolder, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_dataFolder(dataFolder), m_trash(&MoveToHomeTrash) {
    setObjectName(QStringLiteral("ArticleViewer"));
    setWindowTitle(T(kTitle));
    BuildControls();
    Connect();
    LoadState();
}

ArticleViewer::~ArticleViewer() {
    SaveState();
    // Stopping the listing first lets its thread finish sooner, so the waits below end sooner.
    if (m_pendingListing) m_pendingListing->stop = true;
    // The threads hold this and queue calls to it, so each must end before the viewer goes.
    for (QThread* thread : m_threads) thread->wait();  // they post to this window
}

void ArticleViewer::SetTrash(ArticleTrash trash) {
    m_tree->SetTrash(trash);
    m_trash = std::move(trash);
}

void ArticleViewer::BuildControls() {
    m_filter = Edit(this, "编辑框过滤", "*.*");
    m_count = Edit(this, "编辑框数量", "1000");
    m_filter->setMaximumWidth(90);
    m_count->setMaximumWidth(70);
    m_save = Button(this, "按钮保存", "保存");
    m_copyTitle = Button(this, "按钮复制标题", "复制标题");
    m_copyContent = Button(this, "按钮复制内容", "复制内容");
    m_delete = Button(this, "按钮删除文件", "删除");
    m_rename = Button(this, "按钮改名", "改名");
    m_locate = Button(this, "按钮定位", "定位");
    m_previous = Button(this, "按钮上一篇", "上一篇");
    m_next = Button(this, "按钮下一篇", "下一篇");
    m_webMode = new QCheckBox(T("网页"), this);
    m_webMode->setObjectName(T("选择框网页模式"));
    m_editMode = new QCheckBox(T("编辑"), this);
    m_editMode->setObjectName(T("选择框编辑模式"));
    m_webMode->setChecked(true);
    m_editMode->setChecked(true);
    m_delete->setToolTip(T("把选中的文件移到回收站（Del 键）"));
    m_deleteAll = Button(this, "按钮全删除", "全删除");
    m_deleteAll->setToolTip(T("把列出的全部文件移到回收站"));
    m_jump = Button(this, "按钮跳转路径", "跳转到剪贴板中的目录");
    m_jump->setToolTip(T("剪贴板中是目录或文件的路径时，在目录树中打开它"));

    m_model = new FileListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(T("列表框文件列表"));
    m_list->setModel(m_model);
    // A million rows: one size for all, laid out a slice at a time between events.
    m_list->setUniformItemSizes(true);
    // Batched layout with uniform sizes keeps a list of up to a million rows from laying out all
    // at once.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(20000);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list's key presses pass through eventFilter, which turns Del into a delete.
    m_list->installEventFilter(this);
    // The list and content box are tagged so the control save leaves them out.
    SetControlTag(m_list, NoSaveTag());

    m_content = new QPlainTextEdit(this);
    m_content->setObjectName(T("编辑框内容"));
    // The box stays accessible by its name while web mode keeps it hidden.
    m_content->setAccessibleName(m_content->objectName());  // named while hidden by web mode too
    m_content->setPlainText(UsageNote(false));
    SetControlTag(m_content, NoSaveTag());
    m_webPage = new QWidget(this);
    m_webPage->setObjectName(T("网页模式"));
    new QVBoxLayout(m_webPage);
    m_webPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_content);
    m_pages->addWidget(m_webPage);

    m_tree = new DirectoryTree(m_dataFolder, this);

    auto* top = new QHBoxLayout;
    top->addWidget(Label(this, "类型：", m_filter));
    top->addWidget(m_filter);
    top->addWidget(Label(this, "读入数量：", m_count));
    top->addWidget(m_count);
    for (QPushButton* w :
         {m_save, m_copyTitle, m_copyContent, m_delete, m_rename, m_locate, m_previous, m_next})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(m_webMode);
    top->addWidget(m_editMode);

    auto* left = new QVBoxLayout;
    left->addWidget(m_list, 2);
    left->addWidget(m_deleteAll);
    left->addWidget(m_jump);
    left->addSpacing(3);
    left->addWidget(m_tree, 3);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(260);

    auto* body = new QHBoxLayout;
    body->addWidget(leftBox);
    body->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
}

void ArticleViewer::Connect() {
    auto* save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // The shortcut obeys the button's enabled state, so Ctrl+S does nothing when edit mode is
        // off.
        if (m_save->isEnabled()) Save();
    });
    connect(m_tree, &DirectoryTree::FolderSelected, this,
            [this](const std::string& path) { ListFolder(path); });
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { Relist(); });
    connect(m_count, &QLineEdit::returnPressed, this, [this] { Relist(); });
    // A click sets the current entry before selecting it: show on the selection.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowSelected(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { Step(1); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(m_deleteAll, &QPushButton::clicked, this, [this] { DeleteAll(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { RenameSelected(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_copyTitle, &QPushButton::clicked, this, [this] { CopyTitle(); });
    connect(m_copyContent, &QPushButton::clicked, this, [this] { CopyContent(); });
    connect(m_locate, &QPushButton::clicked, this, [this] { Locate(); });
    connect(m_jump, &QPushButton::clicked, this, [this] { JumpToClipboardPath(); });
    connect(m_editMode, &QCheckBox::toggled, this, [this] { ApplyEditMode(); });
    connect(m_webMode, &QCheckBox::toggled, this, [this] { ApplyWebMode(); });
}

void ArticleViewer::LoadState() {
    ControlScope scope;
    scope.section = T(kSection);
    // The saved checkbox states are loaded first, and the two Apply calls then bring the save
    // button and the page shown in line with them.
    LoadControls(m_settings, this, scope);
    m_settings.SetSection(kSection);
    m_lastPath = m_settings.ReadTextKey(kLastPathKey);
    ApplyEditMode();
    ApplyWebMode();
}

void ArticleViewer::SaveState() {
    ControlScope scope;
    scope.section = T(kSection);
    SaveControls(m_settings, this, scope);
    m_settings.SetSection(kSection);
    const std::string selected = m_tree->SelectedPath();
    // An empty tree selection leaves the last saved path in place.
    if (!selected.empty()) m_settings.WriteTextKey(kLastPathKey, selected);
}

void ArticleViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show navigates to the saved folder; later shows keep whatever is open.
    if (m_activated) return;
    m_activated = true;
    if (!m_lastPath.empty() && IsFolder(m_lastPath)) m_tree->Navigate(m_lastPath);
}

bool ArticleViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        // Returning true keeps the list from handling Del as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- listing -----------------------------------------------------------------------------------

void ArticleViewer::ListFolder(const std::string& folder) {
    m_folder = folder;
    // The old listing's thread is not waited for: its flag stops it, and TakeBatch and ListingDone
    // ignore it because it is no longer pending.
    if (m_pendingListing) m_pendingListing->stop = true;  // its batches are dropped from now on
    auto listing = std::make_shared<Listing>();
    listing->folder = folder;
    listing->options.filter = S(m_filter->text());
    bool number = false;
    const long long limit = m_count->text().trimmed().toLongLong(&number);
    // Only a number above 1 becomes the limit; text that is not a number, or one of 1 or less,
    // gives 0.
    listing->options.limit = number && limit > 1 ? static_cast<std::size_t>(limit) : 0;
    m_pendingListing = listing;
    // Rows of the previous folder go at once, before any batch of the new one arrives.
    m_model->Clear();
    // Batches reach the window through its event queue, in order, before the thread's end.
    QThread* thread = QThread::create([this, listing] {
        listing->status = ListArticleFiles(
            listing->folder, listing->options,
            [this, listing](std::vector<ListedFile>&& batch) {
                std::lock_guard<std::mutex> lock(listing->mutex);
                if (listing->gathered.empty()) {
                    listing->gathered = std::move(batch);
                } else {
                    listing->gathered.insert(listing->gathered.end(),
                                             std::make_move_iterator(batch.begin()),
                                             std::make_move_iterator(batch.end()));
                }
                const auto now = std::chrono::steady_clock::now();
                // The first batch posts at once, since lastPost starts at the clock's epoch; later
                // batches post only after 300 ms and only if no earlier post is still waiting, and
                // otherwise just gather.
                if (!listing->posted && now - listing->lastPost >= std::chrono::milliseconds(300)) {
                    listing->posted = true;
                    listing->lastPost = now;
                    QMetaObject::invokeMethod(
                        this, [this, listing] { TakeBatch(listing); }, Qt::QueuedConnection);
                }
                // Returning false tells the listing to stop once the window has asked for it.
                return !listing->stop.load();
            },
            &listing->stop);
    });
    thread->setParent(this);
    m_threads.push_back(thread);
    connect(thread, &QThread::finished, this, [this, thread, listing] {
        m_threads.removeOne(thread);
        thread->deleteLater();
        // The finished signal is queued after every TakeBatch the thread posted, so ListingDone
        // sees the listing complete.
        ListingDone(listing);
    });
    thread->start();
}

void ArticleViewer::TakeBatch(const std::shared_ptr<Listing>& listing) {
    std::vector<ListedFile> batch;
    {
        std::lock_guard<std::mutex> lock(listing->mutex);
        batch.swap(listing->gathered);
        // Clearing posted under the lock lets the worker queue the next call for what gathers from
        // here on.
        listing->posted = false;
    }
    // Batches of a listing that was replaced are taken and dropped.
    if (listing == m_pendingListing) m_model->Append(std::move(batch));
}

void ArticleViewer::ListingDone(const std::shared_ptr<Listing>& listing) {
    if (listing != m_pendingListing) return;
    // Picks up batches that gathered after the last post but were held back by the 300 ms spacing.
    TakeBatch(listing);  // what gathered since the last post
    m_pendingListing.reset();
    if (!m_selectAfterListing.empty()) {
        const int row = m_model->RowOf(m_selectAfterListing);
        m_selectAfterListing.clear();
        // A name set by JumpToClipboardPath is selected once its folder is listed; a name not in
        // the list just clears the request.
        if (row >= 0) SelectRow(row);
    }
    emit Listed();
}

int ArticleViewer::SelectedRow() const {
    const QModelIndex current = m_list->currentIndex();
    // A current row that is not selected counts as no selection, so the buttons act only on a
    // highlighted file.
    return current.isValid() && m_list->selectionModel()->isSelected(current) ? current.row() : -1;
}

void ArticleViewer::SelectRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        // Out-of-range rows clear the selection, which ShowSelected ignores, so the text shown
        // stays as it was.
        m_list->selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row);
    // Setting the selection raises selectionChanged, which reads and shows the file.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

std::string ArticleViewer::PathAt(int row) const {
    return JoinPath(m_folder, m_model->At(row).name);
}

// --- showing -----------------------------------------------------------------------------------

void ArticleViewer::ShowSelected() {
    const int row = SelectedRow();
    if (row < 0) return;
    // m_shown is reset first so nothing from the previous file, such as its line-break style, is
    // kept.
    m_shown = {};
    m_shown.path = PathAt(row);
    Result<Article> read = OpenArticle(m_shown.path);
    if (read)
        m_shown.article = std::move(*read);
    else
        m_shown.article.saveable = false;  // unreadable: shown empty
    // The break style is remembered so EditorText can turn the box's "\n" back into what the file
    // used.
    m_shown.lineBreak = DominantBreak(m_shown.article.content.text);
    ShowText(Q(m_shown.article.content.text));
}

void ArticleViewer::ShowText(const QString& text) {
    // Any shown file replaces the usage note, so ApplyWebMode no longer rewrites the content box.
    m_noteShown = false;
    m_content->setPlainText(text);
    if (m_webMode->isChecked()) WebView()->ShowHtml(text);
}

void ArticleViewer::Step(int delta) {
    const int count = m_model->rowCount();
    if (count == 0) return;
    const int row = SelectedRow();
    int target = row + delta;
    // Examples with 5 rows: no selection with delta 1 goes to row 0, with -1 to row 4; row 4 with
    // delta 1 wraps to 0, and row 0 with -1 wraps to 4.
    if (row < 0) target = delta > 0 ? 0 : count - 1;
    if (target < 0) target = count - 1;
    if (target >= count) target = 0;
    // With one row, stepping lands on the same row, which would raise no selection change, so the
    // file is shown again directly.
    if (target == row)
        ShowSelected();  // a single entry: shown again
    else
        SelectRow(target);
}

// --- deleting ----------------------------------------------------------------------------------

// Files no trash could take go for good only when the user agrees; returns how many did not go.
int ArticleViewer::DeleteForGoodAfterAsking(const std::vector<std::string>& paths) {
    if (paths.empty()) return 0;
    const QString what = paths.size() == 1 ? T("无法移到回收站：") + Q(DisplayNameOf(paths[0]))
                                           : T("有 %1 个文件无法移到回收站。").arg(paths.size());
    const QString question = what + T("\r\n\r\n要永久删除%1吗？删除后不可恢复！")
                                        .arg(paths.size() == 1 ? T("这个文件") : T("它们"));
    // Declining counts every file as not deleted.
    if (!CurrentPrompter().AskOkCancel(this, T(kTitle), question))
        return static_cast<int>(paths.size());
    int failed = 0;
    for (const std::string& path : paths)
        if (!DeleteForGood(path)) ++failed;
    return failed;
}

void ArticleViewer::DeleteSelected() {
    const int row = SelectedRow();
    if (row < 0) return;
    const std::string path = PathAt(row);
    const TrashOutcome outcome = m_trash(path);
    bool gone = outcome.verdict == TrashVerdict::Moved;
    // Only a NoTrash outcome leads to the question; any other outcome that is not Moved counts as
    // a failure.
    if (outcome.verdict == TrashVerdict::NoTrash) gone = DeleteForGoodAfterAsking({path}) == 0;
    if (!gone) {
        // A question the user said no to needs no further word.
        if (outcome.verdict == TrashVerdict::NoTrash && IsRegularFile(path)) return;
        const QString reason =
            m_webMode->isChecked()
                ? T("当前浏览器模式选中，浏览器占用了文件，请取消打勾，切换到文本"
                    "模式查看再执行删除动作。")
                : T("这个文件可能被外部程序占用了");
        // The reason given depends on the mode: in web mode the message points to the browser view
        // having the file open.
        CurrentPrompter().Warn(this, T(kTitle), T("删除文件失败！") + reason);
        return;
    }
    m_model->RemoveRow(row);
    if (m_model->rowCount() == 0) return;
    // The row now at the same index is selected, or the last one: deleting row 4 of 5 leaves 4
    // rows and selects row 3.
    SelectRow(std::min(row, m_model->rowCount() - 1));
}

void ArticleViewer::DeleteAll() {
    if (!CurrentPrompter().AskOkCancel(this, T(kTitle), T("确定要删除全部文件吗？"))) return;
    // The viewer's own title; inside the main window the button tells the same.
    setWindowTitle(T("正在删除中。。"));
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row) paths.push_back(PathAt(row));
    const DeleteAllResult result = TrashAll(paths, m_trash);
    // One flag per listed row; rows whose flag stays true are removed from the list.
    std::vector<bool> removed(paths.size(), true);
    std::vector<std::string> noTrash;
    std::vector<size_t> noTrashRows;
    int failed = 0;
    for (const DeleteFailure& failure : result.failures) {
        removed[failure.index] = false;
        if (failure.outcome.verdict == TrashVerdict::NoTrash) {
            noTrash.push_back(paths[failure.index]);
            // Row indexes are kept beside the paths so the outcome of the question can be mapped
            // back to rows.
            noTrashRows.push_back(failure.index);
        } else {
            ++failed;
        }
    }
    // Rows are checked on disk again only when at least one file was deleted for good; if the user
    // declined, or none could be deleted, they all stay listed.
    if (!noTrash.empty() && DeleteForGoodAfterAsking(noTrash) < static_cast<int>(noTrash.size())) {
        for (size_t i = 0; i < noTrash.size(); ++i)
            removed[noTrashRows[i]] = !IsRegularFile(noTrash[i]);
    }
    // Example: 10 files, 2 failing for other reasons and 3 with no trash, where the user agrees
    // and 2 of the 3 go: 3 rows stay and failed is 3.
    for (size_t i : noTrashRows)
        if (!removed[i]) ++failed;
    // Removing rows by mask leaves the remaining rows in their order.
    m_model->RemoveRows(removed);
    if (failed == 0) {
        setWindowTitle(T("删除完毕！"));
        FlashCaption(m_deleteAll, T("删除完毕！"), 1000);
        return;
    }
    const QString done = T("删除完毕，有 %1 个文件没能删除！").arg(failed);
    setWindowTitle(done);
    CurrentPrompter().Warn(this, T(kTitle), done + T("\r\n\r\n没能删除的文件仍留在列表中。"));
}

// --- renaming, saving, copying -----------------------------------------------------------------

void ArticleViewer::RenameSelected() {
    const int row = SelectedRow();
    if (row < 0) return;
    const std::optional<QString> answer = AskFileName(this, Q(m_model->At(row).display));
    if (!answer) return;
    const std::string newName = S(answer->trimmed());
    // The rename refuses to replace an existing file; the list changes only after it has worked.
    const Status renamed = RenameWithoutReplacing(m_folder, m_model->At(row).name, newName);
    if (!renamed) {
        CurrentPrompter().Warn(
            this, T(kTitle),
            T("更改文件名失败！请检查输入字符是否合法，或文件是否被占用！\r\n\r\n") +
                Q(renamed.Message()));
        return;
    }
    // This must be checked before the model changes, since PathAt gives the new name afterwards.
    const bool shown = m_shown.path == PathAt(row);
    m_model->Rename(row, newName);
    if (shown) m_shown.path = PathAt(row);
}

QString ArticleViewer::EditorText() const {
    // Puts back the file's own line breaks, for saving and for copying alike.
    return WithBreaks(m_content->toPlainText(), m_shown.lineBreak);
}

void ArticleViewer::Save() {
    if (SelectedRow() < 0 || m_shown.path.empty()) return;
    QString text = EditorText();
    if (m_webMode->isChecked()) {
        // Only what the user changed in the page replaces the text.
        if (std::optional<QString> edited = WebView()->EditedBodyMarkup()) {
            // The edited markup also goes into the text box, so the two views agree after saving.
            text = *edited;
            m_content->setPlainText(text);
        }
    }
    // Files that could not be read, or that are not rewritable text, are refused here, after any
    // page edits were taken.
    if (!m_shown.article.saveable) {
        CurrentPrompter().Warn(this, T(kTitle),
                               T("保存失败！这个文件不是可以改写的文本文件，原样保留。"));
        return;
    }
    const Status written = SaveArticle(m_shown.path, m_shown.article, S(text));
    if (!written) {
        CurrentPrompter().Warn(this, T(kTitle), T("保存失败！") + Q(written.Message()));
        return;
    }
    // The article's text is updated only when the write worked.
    m_shown.article.content.text = S(text);
    FlashCaption(m_save, QStringLiteral("OK"), 500);
}

void ArticleViewer::CopyTitle() {
    const int row = SelectedRow();
    if (row < 0) return;
    QApplication::clipboard()->setText(Q(TitleOfName(m_model->At(row).display)));
}

void ArticleViewer::CopyContent() { QApplication::clipboard()->setText(EditorText()); }

void ArticleViewer::Locate() {
    const int row = SelectedRow();
    if (row < 0) return;
    ShowInFileManager(PathAt(row));
}

void ArticleViewer::JumpToClipboardPath() {
    const QString text = PathFromClipboard(QApplication::clipboard()->text());
    if (text.isEmpty()) return;
    // Encoded as the platform's file names are, and stripped of trailing slashes so "/a/b/"
    // becomes "/a/b" while "/" is kept.
    std::string path = QFile::encodeName(text).toStdString();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (IsFolder(path)) {
        m_tree->Navigate(path);
    } else if (IsRegularFile(path)) {
        const std::string folder = ParentOf(path);
        // Remembered so that ListingDone selects the file once its folder's listing finishes.
        m_selectAfterListing = NameOf(path);
        if (folder == m_folder) {
            // The same folder is listed again instead of navigated to.
            Relist();
        } else {
            m_tree->Navigate(folder);
        }
    }
}

// --- modes -------------------------------------------------------------------------------------

void ArticleViewer::ApplyEditMode() {
    m_save->setEnabled(m_editMode->isChecked());
    // The web view is created only when first needed, so it receives the state here only if it
    // already exists.
    if (m_web) m_web->SetEditable(m_editMode->isChecked());
}

void ArticleViewer::ApplyWebMode() {
    // While the usage note is shown, it is swapped for the form that suits the new mode.
    if (m_noteShown) m_content->setPlainText(UsageNote(m_webMode->isChecked()));
    if (m_webMode->isChecked()) {
        // Switching to web mode creates the view on first use and shows the box's text as HTML.
        WebView()->ShowHtml(m_content->toPlainText());
        m_pages->setCurrentWidget(m_webPage);
        return;
    }
    // When leaving web mode, page edits are brought back into the box, unless the usage note is
    // showing.
    if (m_web && !m_noteShown) {
        if (std::optional<QString> edited = m_web->EditedBodyMarkup())
            m_content->setPlainText(*edited);
    }
    m_pages->setCurrentWidget(m_content);
}

SafeWebView* ArticleViewer::WebView() {
    if (m_web) return m_web;
    m_web = new SafeWebView(m_webPage);
    m_web->setObjectName(T("网页框内容"));
    m_web->setAccessibleName(m_web->objectName());
    // The new view starts with the current edit-mode setting, since ApplyEditMode skipped it while
    // it did not exist.
    m_web->SetEditable(m_editMode->isChecked());
    m_webPage->layout()->addWidget(m_web);
    return m_web;
}

}  // namespace proseloom
