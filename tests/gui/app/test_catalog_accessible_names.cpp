/*
 * Builds the main window with every tab, the help list, each web tool, the text dialog in both
 * forms and every screenshot shot. It gathers the controls that UnnamedControls reports and fails
 * once, listing all of them. Naming is installed on show, so each window is shown before it is
 * checked.
 */
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/settings/settings_file.h"
#include "gui/app/program_catalog.h"
#include "gui/app/screenshot_shots.h"
#include "gui/common/accessibility.h"
#include "gui/common/text_input_dialog.h"
#include "gui/shell/main_window.h"

using namespace proseloom;

// Walks every window the program can build and every shot of make screenshots (panel pages and
// editors among them), as the program shows them, and names each control a screen reader would
// find without a name.
class CatalogAccessibleNamesTest : public QObject {
    Q_OBJECT

private:
    // Lines of the form "window: control", gathered across every window before the single check.
    QStringList m_unnamed;

    // Windows without their own label are identified by objectName.
    void Collect(QWidget* window, const QString& where = {}) {
        QVERIFY(window);
        for (const QString& control : UnnamedControls(window))
            m_unnamed << (where.isEmpty() ? window->objectName() : where) + u": " + control;
    }

private slots:
    // Installs naming on show for the whole application, so controls get names the way the program
    // names them.
    void initTestCase() { NameControlsWhenShown(qApp); }

    void everyControlOfEveryWindowHasAName() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SettingsFile settings;
        QVERIFY(settings.Open(dir.filePath(QStringLiteral("settings.ini")).toStdString()));
        MainWindow main({&settings, dir.path()}, ProgramCatalog());
        main.show();
        // Each tab is shown before it is collected, since naming happens when a control is shown.
        for (int i = 0; i < kTabCount; ++i) {
            main.ShowTab(i);
            Collect(main.TabWindow(i));
        }
        Collect(&main);
        Collect(main.OpenHelpList());
        for (int i = 0; i < kWebToolCount; ++i) Collect(main.OpenWebTool(i));

        // Covers both the editable and the display-only form of the text dialog.
        for (const bool displayOnly : {false, true}) {
            TextRequest request;
            request.displayOnly = displayOnly;
            TextInputDialog dialog(request);
            dialog.show();
            Collect(&dialog);
        }
        for (const Shot& shot : Shots()) {
            // The unique_ptr deletes each shot's widget after it is collected.
            const std::unique_ptr<QWidget> widget(shot.build({&settings, dir.path()}));
            widget->show();
            Collect(widget.get(), shot.name);
        }
        // One failure lists every unnamed control, one per line.
        QVERIFY2(m_unnamed.isEmpty(), qPrintable(m_unnamed.join(u'\n')));
    }
};

QTEST_MAIN(CatalogAccessibleNamesTest)
#include "test_catalog_accessible_names.moc"
