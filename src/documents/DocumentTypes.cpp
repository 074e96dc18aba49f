/*
 * Maps a file extension to a list icon and to the text shown when a document does not open. The
 * one thing kept between calls is a constant extension list, built on first use. The no-viewer
 * message is built on the open-failure message and takes an empty result from it to mean a
 * picture, so those two functions must change together.
 */
#include "documents/DocumentTypes.h"

#include "documents/StoredFiles.h"

#include <QStringList>

namespace tarvex {

namespace {

const QStringList& iconExtensions()
{
    // The position in this list is the icon index, so its order must match the image list: an
    // entry inserted before ".pdf" would move that type from 7 to 8.
    static const QStringList exts = {QStringLiteral(".doc"),  QStringLiteral(".xls"), QStringLiteral(".bmp"),
                                     QStringLiteral(".jpg"),  QStringLiteral(".gif"), QStringLiteral(".docx"),
                                     QStringLiteral(".xlsx"), QStringLiteral(".pdf"), QStringLiteral(".png")};
    return exts;
}

} // namespace

int DocumentIconIndex(const QString& ext)
{
    // Blanks and case are dropped first, so " .PDF " gives 7; indexOf supplies the -1 for an
    // extension not listed.
    return int(iconExtensions().indexOf(ext.trimmed().toLower()));
}

QString DocumentFileFilter()
{
    return QStringLiteral("所有支持 文件 (*.doc *.docx *.xls *.xlsx *.pdf *.bmp *.jpg *.gif *.png);;"
                          "Word 文件 (*.doc *.docx);;"
                          "Excel 文件 (*.xls *.xlsx);;"
                          "PDF 文件 (*.pdf);;"
                          "BMP 文件 (*.bmp);;"
                          "JPG 文件 (*.jpg);;"
                          "GIF 文件 (*.gif);;"
                          "PNG 文件 (*.png);;"
                          "所有文件 (*)");
}

QString DocumentOpenFailureMessage(const QString& path)
{
    const QString ext = path.isEmpty() ? QString() : LowerExtension(path);
    if (ext == QLatin1String(".doc") || ext == QLatin1String(".docx"))
        return QStringLiteral("无法打开文件，可能是系统中未安装Word！");
    if (ext == QLatin1String(".xls") || ext == QLatin1String(".xlsx"))
        return QStringLiteral("无法打开文件，可能是系统中未安装Excel！");
    if (ext == QLatin1String(".pdf"))
        return QStringLiteral("无法打开文件，可能是系统中未安装PDF阅读器！");
    if (ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg") || ext == QLatin1String(".gif") ||
        ext == QLatin1String(".png"))
        return {};
    return QStringLiteral("文件不存在，无法打开文件！");
}

QString DocumentNoViewerMessage(const QString& path)
{
    const QString message = DocumentOpenFailureMessage(path);
    return message.isEmpty() ? QStringLiteral("无法打开图片，系统中没有可以查看它的程序！") : message;
}

} // namespace tarvex
