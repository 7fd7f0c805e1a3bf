#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/viewer/article_files.h"
#include "core/viewer/file_list.h"

class QCheckBox;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QThread;

namespace proseloom {

class DirectoryTree;
class FileListModel;
class SafeWebView;
class SettingsFile;

// The window of the tab 查看 (文章快速筛选器): the folder tree, the files of the chosen folder, and
// the chosen file as text or as a web page, to read, correct, rename and delete.
class ArticleViewer : public QWidget {
    Q_OBJECT
public:
    ArticleViewer(SettingsFile& settings, const QString& dataFolder, QWidget* parent = nullptr);
    ~ArticleViewer() override;

    DirectoryTree* Tree() const { return m_tree; }
    // The folder whose files are listed (raw bytes), empty before the first.
    const std::string& Folder() const { return m_folder; }
    // True while a listing runs off the window's thread.
    bool IsListing() const { return m_pendingListing != nullptr; }
    // The desktop trash unless set (tests set a trash folder of their own); the tree's too.
    void SetTrash(ArticleTrash trash);

signals:
    // A listing has been put into the list.
    void Listed();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Listing;  // one listing running off the window's thread

    void BuildControls();
    void Connect();
    void LoadState();
    void SaveState();

    void ListFolder(const std::string& folder);
    void Relist() { ListFolder(m_folder); }
    void TakeBatch(const std::shared_ptr<Listing>& listing);
    void ListingDone(const std::shared_ptr<Listing>& listing);
    int SelectedRow() const;
    void SelectRow(int row);
    std::string PathAt(int row) const;
    void ShowSelected();
    void ShowText(const QString& text);
    void Step(int delta);
    void DeleteSelected();
    void DeleteAll();
    int DeleteForGoodAfterAsking(const std::vector<std::string>& paths);
    void RenameSelected();
    void Save();
    void CopyTitle();
    void CopyContent();
    void Locate();
    void JumpToClipboardPath();
    void ApplyEditMode();
    void ApplyWebMode();
    SafeWebView* WebView();
    QString EditorText() const;

    SettingsFile& m_settings;
    QString m_dataFolder;
    ArticleTrash m_trash;

    QLineEdit* m_filter = nullptr;
    QLineEdit* m_count = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_copyTitle = nullptr;
    QPushButton* m_copyContent = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_locate = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QCheckBox* m_webMode = nullptr;
    QCheckBox* m_editMode = nullptr;
    QListView* m_list = nullptr;
    FileListModel* m_model = nullptr;
    QPushButton* m_jump = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QPlainTextEdit* m_content = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_webPage = nullptr;
    SafeWebView* m_web = nullptr;  // made on first use: Qt WebEngine is slow to start
    DirectoryTree* m_tree = nullptr;

    std::string m_folder;
    std::string m_lastPath;  // 上次路径
    bool m_activated = false;

    // The file on show: how it was stored, so a save writes it back the same way.
    struct Shown {
        std::string path;
        Article article;
        QString lineBreak = QStringLiteral("\r\n");
    };
    Shown m_shown;
    bool m_noteShown = true;  // the usage note, until a file is shown

    // The listing whose batches are taken; older ones are dropped.
    std::shared_ptr<Listing> m_pendingListing;
    QList<QThread*> m_threads;         // listings still running, the dropped ones too
    std::string m_selectAfterListing;  // a file name to select once listed
};

}  // namespace proseloom
