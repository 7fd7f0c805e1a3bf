#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "gui/shell/product.h"
#include "gui/shell/single_instance.h"

using namespace proseloom;

namespace {

const QString kProgram = QStringLiteral(PROSELOOM_PROGRAM);

// Starts the program offscreen with its own data folder and, when given, HOME and TMPDIR of its
// own.
void Start(QProcess& process, const QString& program, const QString& home, bool probe,
           const QString& ownFolders = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!ownFolders.isEmpty()) {
        environment.insert(QStringLiteral("HOME"), ownFolders);
        environment.insert(QStringLiteral("TMPDIR"), ownFolders);
    }
    process.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("--home"), home};
    if (probe) arguments << QStringLiteral("--startup-probe");
    process.start(program, arguments);
}

bool Listening(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    return socket.waitForConnected(100);
}

// Runs a probe start to its end; returns its standard output ("shown" when its window came up).
QByteArray ProbeRun(const QString& program, const QString& home) {
    QProcess process;
    Start(process, program, home, true);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return "timed out";
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return "failed";
    return process.readAllStandardOutput().trimmed();
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Home(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }

private slots:
    void namesDependOnProgramPath() {
        const QString a =
            InstanceServerName(QStringLiteral("cxProseLoom"), QStringLiteral("/opt/a/proseloom"));
        QCOMPARE(a, InstanceServerName(QStringLiteral("cxProseLoom"),
                                       QStringLiteral("/opt/a/proseloom")));
        QVERIFY(a != InstanceServerName(QStringLiteral("cxProseLoom"),
                                        QStringLiteral("/opt/b/proseloom")));
        QVERIFY(a !=
                InstanceServerName(QStringLiteral("other"), QStringLiteral("/opt/a/proseloom")));
    }

    // An empty data folder is refused as the command line refuses it, before anything starts.
    void emptyHomeIsRefused() {
        const QString probe = QStringLiteral("--startup-probe");
        const QString home = QStringLiteral("--home");
        for (const QStringList& arguments :
             {QStringList{home, QString(), probe}, QStringList{QStringLiteral("--home="), probe},
              QStringList{probe, home}}) {
            QProcess process;
            // Should the refusal fail, the default data folder lands in the test's own folder.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("HOME"), Home("refused"));
            environment.insert(QStringLiteral("XDG_DATA_HOME"), Home("refused"));
            environment.remove(QStringLiteral("PROSELOOM_HOME"));
            process.setProcessEnvironment(environment);
            process.start(kProgram, arguments);
            QVERIFY(process.waitForFinished(20000));
            QCOMPARE(process.exitCode(), 2);
            QCOMPARE(process.readAllStandardOutput(), QByteArray());
            QCOMPARE(QString::fromUtf8(process.readAllStandardError()).trimmed(),
                     QStringLiteral("--home 缺少目录"));
        }
    }

    void emptyClassNameMeansCxsoft() {
        const QString path = Home("fake-program");
        SingleInstance first;
        QVERIFY(first.FindRunningInstance(QString(), path));
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        SingleInstance second;
        QVERIFY(!second.FindRunningInstance(QStringLiteral("cxsoft"), path));
        QTRY_COMPARE(shown.size(), 1);
    }

    // The rule is per program file: another data folder, HOME or TMPDIR does not make a second one.
    void secondStartAsksTheFirstAndEnds() {
        SingleInstance first;
        QVERIFY(first.FindRunningInstance(MainWindowClassName(), kProgram));
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QVERIFY(QDir().mkpath(Home("other-home")));
        QProcess second;
        Start(second, kProgram, Home("second"), true, Home("other-home"));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray());  // no window
        QTRY_COMPARE(shown.size(), 1);
    }

    void copyInAnotherFolderRunsOnItsOwn() {
        SingleInstance first;
        QVERIFY(first.FindRunningInstance(MainWindowClassName(), kProgram));
        const QString copy = Home("copy-program");
        QVERIFY(QFile::copy(kProgram, copy));
        QFile(copy).setPermissions(QFile(kProgram).permissions());
        QCOMPARE(ProbeRun(copy, Home("copy")), QByteArray("shown"));
    }

    void twoProgramsAndACrashedOne() {
        const QString name = InstanceServerName(MainWindowClassName(), kProgram);
        QProcess first;
        Start(first, kProgram, Home("first"), false);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Listening(name), 20000);

        QCOMPARE(ProbeRun(kProgram, Home("second")), QByteArray());  // ended without a window
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();  // a crash leaves its socket file behind
        QVERIFY(first.waitForFinished());
        QVERIFY(!Listening(name));
        QCOMPARE(ProbeRun(kProgram, Home("third")), QByteArray("shown"));
    }

    // A start while an instance exits (its window gone, its state still being saved) is not
    // handed to that instance: it waits for the end and then shows its own window.
    void startDuringAnExitWaitsAndStarts() {
        auto first = std::make_unique<SingleInstance>();
        QVERIFY(first->FindRunningInstance(MainWindowClassName(), kProgram));
        first->StopListening();
        QProcess second;
        Start(second, kProgram, Home("during-exit"), true);
        QVERIFY(second.waitForStarted());
        QVERIFY(!second.waitForFinished(1500));  // the first has not ended yet
        first.reset();
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("shown"));
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
