#pragma once
// A home of its own for the viewer's tests: the tree's desktop, documents and settings, and a
// trash folder, all inside one temporary folder.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace proseloom {

struct ViewerPlace {
    QTemporaryDir root;
    QString home = root.filePath(QStringLiteral("家"));
    QString data = root.filePath(QStringLiteral("数据"));
    QString trash = root.filePath(QStringLiteral("回收站"));

    ViewerPlace() {
        for (const QString& folder : QStringList{home + QStringLiteral("/Desktop"),
                                                 home + QStringLiteral("/Documents"), data})
            QDir().mkpath(folder);
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    }

    // A folder below the root, made with its parents.
    QString Folder(const QString& relative) const {
        const QString path = root.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::string Raw(const QString& path) { return QFile::encodeName(path).toStdString(); }
};

}  // namespace proseloom
