#include "foundation/base/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tarvex {

namespace {

constexpr int kMaxDepth = 30;

bool isLink(const QFileInfo& info)
{
    return info.isSymLink() || info.isJunction();
}

// Clearing the read-only state, as far as the platform lets us, before a removal.
void makeWritable(const QString& path, QFileDevice::Permissions extra)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
}

// Removes the link itself; a link to a folder on Windows needs rmdir, which never follows it.
bool removeLink(const QString& path)
{
    return QFile::remove(path) || QDir().rmdir(path);
}

void deleteContents(const QString& folder, int depth, const std::function<void(const QString&)>& log)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = folder + u'/' + entry.fileName();
        if (isLink(entry)) {
            // Never chmod or enter a link: that would touch its target.
            if (!removeLink(path) && log)
                log(u"Delete file:"_qs + path + u" Error!"_qs);
        } else if (entry.isDir()) {
            // Writable and searchable first, so that its own entries can go on every platform.
            makeWritable(path, QFileDevice::ExeOwner);
            if (depth + 1 < kMaxDepth)
                deleteContents(path, depth + 1, log);
            if (!QDir().rmdir(path) && log)
                log(u"Delete Directory:"_qs + path + u" Error!"_qs);
        } else {
            makeWritable(path, {});
            if (!QFile::remove(path) && log)
                log(u"Delete file:"_qs + path + u" Error!"_qs);
        }
    }
}

} // namespace

void DeleteTree(const QString& folder, const std::function<void(const QString&)>& log)
{
    QString root = folder;
    while (root.size() > 1 && (root.endsWith(u'/') || root.endsWith(u'\\')))
        root.chop(1);
    deleteContents(root, 0, log);
}

const QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool MakePrivateFolder(const QString& path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    const QFileDevice::Permissions owner = kOwnerReadWrite | QFileDevice::ExeOwner;
    const QFileDevice::Permissions now = QFile::permissions(path);
    return (now & ~(owner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser)) == 0 ||
           QFile::setPermissions(path, owner);
}

bool OpenPrivateFile(QFile& file, QIODevice::OpenMode mode)
{
    if (file.exists()) {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        if ((file.permissions() & others) && !file.setPermissions(kOwnerReadWrite))
            return false;
        return file.open(mode);
    }
    return file.open(mode, kOwnerReadWrite);
}

} // namespace tarvex
