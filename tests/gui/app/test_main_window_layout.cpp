// The whole main window on a 1366x768 screen, as a laptop user sees it (offscreen, no window
// manager): what the core panel shows is laid out without overlap, and the windows it opens fit
// the screen, centred on the main window.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "gui/app/program_catalog.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/restore_deleted_window.h"
#include "gui/corepanel/title_settings_box.h"
#include "gui/editors/content_editor.h"
#include "gui/shell/main_window.h"
#include "gui/support/recording_prompter.h"
#include "gui/webtools/preview_window.h"

using namespace proseloom;

namespace {

constexpr QSize kScreen(1366, 768);
constexpr QSize kMainWindow(1366, 690);

bool IsControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const ContentEditor*>(widget);
}

// The visible controls below `root` (a control's own parts are not looked into).
void CollectControls(QWidget* root, QList<QWidget*>& controls) {
    for (QWidget* child : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow()) continue;
        if (IsControl(child))
            controls << child;
        else
            CollectControls(child, controls);
    }
}

QString Describe(QWidget* control, QWidget* root) {
    QString text = control->objectName();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text += u' ' + button->text();
    if (auto* label = qobject_cast<QLabel*>(control)) text += u' ' + label->text();
    const QRect rect(control->mapTo(root, QPoint()), control->size());
    return QStringLiteral("%1 %2 (%3,%4 %5x%6)")
        .arg(QString::fromUtf8(control->metaObject()->className()), text)
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Pairs of controls drawn over each other, and controls cut off by what holds them.
QStringList LayoutFaults(QWidget* root) {
    QList<QWidget*> controls;
    CollectControls(root, controls);
    QStringList faults;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(root, QPoint()), controls[i]->size());
        for (QWidget* holder = controls[i]->parentWidget();
             holder && holder != root->parentWidget(); holder = holder->parentWidget()) {
            const QRect room(holder->mapTo(root, QPoint()), holder->size());
            if (!room.contains(a)) {
                faults << u"cut off: " + Describe(controls[i], root) + u" in " +
                              Describe(holder, root);
                break;
            }
        }
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QRect b(controls[j]->mapTo(root, QPoint()), controls[j]->size());
            if (a.intersects(b))
                faults << u"overlap: " + Describe(controls[i], root) + u" / " +
                              Describe(controls[j], root);
        }
    }
    return faults;
}

}  // namespace

class MainWindowLayoutTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SettingsFile m_settings;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_use;
    std::unique_ptr<MainWindow> m_main;

    CorePanel* Panel() const { return qobject_cast<CorePanel*>(m_main->TabWindow(0)); }

    // A window of the program opens centred on the main window, moved only as far as needed to
    // lie wholly on the screen.
    void CheckPlacement(QWidget* window) {
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        const QRect area = m_main->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        QRect expected(QPoint(), frame.size());
        expected.moveCenter(m_main->frameGeometry().center());
        expected.moveLeft(
            std::clamp(expected.left(), area.left(), area.right() + 1 - expected.width()));
        expected.moveTop(
            std::clamp(expected.top(), area.top(), area.bottom() + 1 - expected.height()));
        const QPoint offset = frame.topLeft() - expected.topLeft();
        QVERIFY2(
            area.contains(frame) && offset.manhattanLength() <= 4,
            qPrintable(window->objectName() +
                       QStringLiteral(" off its place by %1,%2").arg(offset.x()).arg(offset.y())));
        window->close();
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
        QVERIFY(m_settings.Open(SettingsFilePath(m_dir.path().toStdString())));
        m_use = std::make_unique<ScopedPrompter>(m_prompter);
        m_main =
            std::make_unique<MainWindow>(ShellContext{&m_settings, m_dir.path()}, ProgramCatalog());
        // As large as the screen leaves a window below its title bar and above a desktop panel.
        m_main->show();
        m_main->setGeometry(QRect(QPoint(0, 36), kMainWindow));
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QTRY_COMPARE(m_main->size(), kMainWindow);
        QTRY_VERIFY(Panel() && Panel()->IsLoaded());
    }

    void cleanupTestCase() {
        m_main.reset();
        m_use.reset();
    }

    // 标题.. shows the title box opaque and in a place of its own, in every layout of the panel.
    void titleBoxCoversNoControl_data() {
        QTest::addColumn<QString>("layout");
        for (const char* layout : {"平分显示", "只显示模板区", "只显示元素区"})
            QTest::newRow(layout) << QString::fromUtf8(layout);
    }

    void titleBoxCoversNoControl() {
        QFETCH(QString, layout);
        CorePanel* panel = Panel();
        panel->OptionMenu()->findChild<QAction*>(layout)->trigger();
        auto* toggle = panel->findChild<QAbstractButton*>(QStringLiteral("按钮标题"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(panel->TitleBox()->isVisible());
        QVERIFY(panel->TitleBox()->autoFillBackground());
        QVERIFY(
            m_main->rect().contains(QRect(panel->mapTo(m_main.get(), QPoint()), panel->size())));
        QTest::qWait(20);  // laid out
        const QStringList faults = LayoutFaults(panel);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(!panel->TitleBox()->isVisible());
        QVERIFY(LayoutFaults(panel).isEmpty());
    }

    // The restore, import/export and preview windows, the help list and the web tools open
    // centred on the main window and inside the screen.
    void toolWindowsOpenOnTheScreen() {
        CorePanel* panel = Panel();
        panel->OptionMenu()->findChild<QAction*>(QStringLiteral("平分显示"))->trigger();
        panel->OptionMenu()->findChild<QAction*>(QStringLiteral("导入导出管理器.."))->trigger();
        CheckPlacement(m_main->findChild<QWidget*>(QStringLiteral("ImportExportWindow")));
        CheckPlacement(panel->ShowRestoreWindow(LibraryKind::Template));
        LibraryTreeView* templates = panel->Tree(LibraryKind::Template);
        templates->setCurrentItem(templates->ItemAt(1));
        panel->setFocus();
        QTest::keyClick(panel, Qt::Key_F5);
        QTRY_VERIFY(panel->PreviewShown());
        CheckPlacement(panel->PreviewShown());
        CheckPlacement(m_main->OpenHelpList());
        for (int i = 0; i < kWebToolCount; ++i) CheckPlacement(m_main->OpenWebTool(i));
    }
};

// The screen is that of a common laptop; the offscreen platform reads it from a file.
int main(int argc, char** argv) {
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "laptop",
        "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
        "dpr": 1}]})")
                   .arg(kScreen.width())
                   .arg(kScreen.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    QApplication app(argc, argv);
    MainWindowLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window_layout.moc"
