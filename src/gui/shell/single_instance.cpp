#include "gui/shell/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace proseloom {
namespace {

const QByteArray kShowMessage = QByteArrayLiteral("show\n");
constexpr int kConnectWaitMs = 500;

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

bool SingleInstance::FindRunningInstance(const QString& className, const QString& programPath) {
    const QString shownClass = className.isEmpty() ? QStringLiteral("cxsoft") : className;
    const QString path =
        programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath;
    const QString name = InstanceServerName(shownClass, path);
    if (AskRunningInstanceToShow(name)) return false;
    // Nobody answers: whatever socket file is left belongs to a crashed instance.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) return true;  // run without the rule rather than not at all
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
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
