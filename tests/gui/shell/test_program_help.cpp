/*
 * Checks what the program does at start-up before and around its window. AnswerInformationOption
 * reads an argument vector and either writes the help or version text and returns true, or writes
 * nothing and returns false so the program starts. kProgramHelp must mention the data-folder
 * option, variable and default path. A real child process, run offscreen, must still bring up its
 * window when its data folder cannot be made. ProgramIcon must provide each listed size on its
 * own.
 */
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "gui/shell/banner_icons.h"
#include "gui/shell/program_help.h"

using namespace proseloom;

class ProgramHelpTest : public QObject {
    Q_OBJECT

private slots:
    // --help and --version are answered before any window (the manual page is made from them).
    void informationOptions_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("answer");  // empty: the program starts
        const QString help = QString::fromUtf8(kProgramHelp);
        const QString version = QStringLiteral("proseloom " PROSELOOM_VERSION "\n");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << help;
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << help;
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << version;
        // --version is still answered when it follows --home and its value "d", so the value is
        // skipped rather than read as the end of the options.
        QTest::newRow("after home") << QStringList{QStringLiteral("--home"), QStringLiteral("d"),
                                                   QStringLiteral("--version")}
                                    << version;
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("home only") << QStringList{QStringLiteral("--home=d")} << QString();
        // Words after -- are not options, so this --help does not answer and the program would
        // start.
        QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("--help")}
                                  << QString();
    }
    void informationOptions() {
        QFETCH(QStringList, words);
        QFETCH(QString, answer);
        // The first element stands for the program name, as in a real argument vector; the test
        // words follow it.
        std::vector<std::string> argv{"proseloom"};
        for (const QString& word : words) argv.push_back(word.toStdString());
        std::string out;
        // The return value must be true exactly when text is expected, and the text must match
        // even when it should be empty.
        QCOMPARE(AnswerInformationOption(argv, out), !answer.isEmpty());
        QCOMPARE(QString::fromStdString(out), answer);
    }

    void helpNamesTheDataFolder() {
        const QString help = QString::fromUtf8(kProgramHelp);
        QVERIFY(help.contains(QStringLiteral("--home DIR")));
        QVERIFY(help.contains(QStringLiteral("PROSELOOM_HOME")));
        QVERIFY(help.contains(QStringLiteral("~/.local/share/ProseLoom")));
    }

    // A data folder that cannot be made (here a file stands in its place): the program still
    // starts, and says why nothing can be kept and how to choose another folder.
    void startsOnAnUnusableDataFolder() {
        QTemporaryDir dir;
        // A plain file is written at the path handed to --home, so no folder can be created there.
        const QString home = dir.filePath(QStringLiteral("not a folder"));
        QFile file(home);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window come up without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), dir.path());  // its own single-instance socket
        environment.insert(QStringLiteral("TMPDIR"), dir.path());
        process.setProcessEnvironment(environment);
        // --startup-probe makes the program print "shown" once its window is up and then end,
        // which the output check below relies on.
        process.start(QStringLiteral(PROSELOOM_PROGRAM),
                      {QStringLiteral("--home"), home, QStringLiteral("--startup-probe")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput().trimmed(), QByteArray("shown"));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Standard error must give the message with the exact path, and qPrintable(err) shows the
        // whole output when the check fails.
        QVERIFY2(err.contains(QStringLiteral("无法打开配置文件：") + home), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("PROSELOOM_HOME")), qPrintable(err));
    }

    // Without an installed theme icon the program's own, drawn from the same SVG, in every size.
    void iconIsBuiltIn() {
        const QIcon icon = ProgramIcon();
        QVERIFY(!icon.isNull());
        // Each size must be listed by availableSizes and must render at exactly that size.
        for (int size : {16, 32, 48, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                     qPrintable(QString::number(size)));
            QCOMPARE(icon.pixmap(size, size).size(), QSize(size, size));
        }
    }
};

QTEST_MAIN(ProgramHelpTest)
#include "test_program_help.moc"
