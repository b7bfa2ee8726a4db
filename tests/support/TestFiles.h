#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A file of the test's own, as another program would have left it.
namespace TestFiles {

// Writes `content` as `name` in `folder`; its path.
inline QString write(const QTemporaryDir &folder, const QString &name, const QByteArray &content)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace TestFiles
