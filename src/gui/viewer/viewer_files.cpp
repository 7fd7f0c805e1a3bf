/*
 * Helpers for the viewer's file work: revealing a path in the desktop file manager, stat-based
 * kind checks, and splitting and joining paths on '/' as plain strings. Paths stay raw byte
 * strings throughout. Only ShowInFileManager turns them into QString, through QFile's file-name
 * decoding.
 */
#include "gui/viewer/viewer_files.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace proseloom {

void ShowInFileManager(const std::string& path) {
    const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs plus a startup id, sent here as an empty string.
    call << QStringList{QUrl::fromLocalFile(shown).toString()} << QString();
    // The arguments travel as a list: nothing here passes through a shell.
    if (QDBusConnection::sessionBus().call(call, QDBus::Block, 3000).type() ==
        QDBusMessage::ReplyMessage)
        return;
    // Any reply other than a normal one, including an error, no service, or the 3000 ms timeout,
    // falls back to opening the parent folder.
    const std::string folder = ParentOf(path);
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder))));
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder; any stat failure
    // gives false.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // No slash is added when the folder already ends in one. An empty folder gives the bare name,
    // and "/" with "a" gives "/a".
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    // Something directly under root keeps "/" as its parent, and a path with no slash has an empty
    // parent. Example: "/home/a" gives "/home".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // A path ending in '/' yields an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace proseloom
