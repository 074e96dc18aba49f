#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

// Pages of a PDF file: its page objects ("/Type /Page", not "/Pages"); -1 when unreadable.
inline int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    if (!text.startsWith(QLatin1String("%PDF-")))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int count = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}
