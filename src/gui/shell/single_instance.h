#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace proseloom {

// Name of the local socket of one program file: a hash of the class name, the program path and the
// user account (never the data folder, HOME or TMPDIR, so every start of one file finds the same
// name). On Unix it is a full path in /tmp.
QString InstanceServerName(const QString& className, const QString& programPath);

// One running instance per program file: the first start listens on a local socket, a later start
// of the same file asks it to show itself and ends. The instance also holds a lock file until this
// object is destroyed: a start that finds an instance which no longer answers (it is exiting)
// waits for that end and then starts itself.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process may go on (it now listens); false when an earlier instance of the same
    // program file was found and asked to show. An empty class name means "cxsoft". programPath
    // defaults to this executable. A socket left by a crashed instance is removed. An exiting
    // instance is waited for up to exitWaitMs; after that this one runs anyway.
    bool FindRunningInstance(const QString& className, const QString& programPath = {},
                             int exitWaitMs = 60000);
    // The program is exiting: later starts are no longer asked to show this one; they wait until
    // this object is destroyed (the end of the exit) and then start.
    void StopListening();

signals:
    // A later start asked this instance to show its window.
    void showRequested();

private:
    void OnConnection();
    QLocalServer* m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace proseloom
