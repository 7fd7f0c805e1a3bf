#include "gui/shell/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace proseloom {
namespace {

const QByteArray kShowMessage = QByteArrayLiteral("show\n");
constexpr int kConnectWaitMs = 500;
// How often a start that waits for an exiting instance looks again.
constexpr int kLockStepMs = 100;

// Tells a running instance to show itself; false when none answers on that name.
bool AskRunningInstanceToShow(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.write(kShowMessage);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

// Sockets of all users share one folder: the account keeps theirs apart. Not HOME, which a start
// may set differently without being another user.
QString AccountId() {
#ifdef Q_OS_UNIX
    return QString::number(getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

}  // namespace

QString InstanceServerName(const QString& className, const QString& programPath) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData((className + u'\n' + programPath + u'\n' + AccountId()).toUtf8());
    const QString name = u"proseloom-" + QString::fromLatin1(hash.result().toHex().left(20));
#ifdef Q_OS_UNIX
    // A bare name would land in TMPDIR, which a terminal and the desktop may set differently.
    return u"/tmp/" + name;
#else
    return name;
#endif
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::FindRunningInstance(const QString& className, const QString& programPath,
                                         int exitWaitMs) {
    const QString shownClass = className.isEmpty() ? QStringLiteral("cxsoft") : className;
    const QString path =
        programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath;
    const QString name = InstanceServerName(shownClass, path);
    // The lock is held for an instance's whole life, its exit included; only a dead holder's
    // lock is stale, however long an instance has run.
    m_lock = std::make_unique<QLockFile>(name + u".lock");
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(exitWaitMs);
    for (;;) {
        if (AskRunningInstanceToShow(name)) return false;
        if (m_lock->tryLock(kLockStepMs)) break;
        // A lock that cannot be taken at all, or an exit that never ends: run without the rule.
        if (m_lock->error() != QLockFile::LockFailedError || deadline.hasExpired()) break;
    }
    // Nobody answers: whatever socket file is left belongs to a crashed instance.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) return true;  // run without the rule rather than not at all
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::StopListening() {
    if (!m_server) return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto readLines = [this, socket] {
            while (socket->canReadLine())
                if (socket->readLine() == kShowMessage) emit showRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, readLines);
        connect(socket, &QLocalSocket::disconnected, this, readLines);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readLines();
    }
}

}  // namespace proseloom
