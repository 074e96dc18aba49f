/*
 * Draws small pictures, encodes them in memory and moves them in and out of D_YiQiSheBei. A test
 * first creates the row with addInstrument(), since storePicture() only updates, and then reads
 * the result back with storedPicture().
 */
#pragma once

#include "foundation/database/Database.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

namespace tarvex::test {

// A small picture that tells instruments apart by its colour.
inline QImage makePicture(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(0, 0, w - 1, h - 1);
    // Integer division sets the outline: an 80 by 60 picture gets a rectangle at (20, 15), 40 wide
    // and 20 high.
    p.drawRect(w / 4, h / 4, w / 2, h / 3);
    return image;
}

// A quality of -1 leaves the choice to the format's handler. The result of write() is dropped, so
// an unsupported format shows up as an empty array.
inline QByteArray encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

inline bool addInstrument(const QSqlDatabase& db, int bianHao)
{
    return ExecOk(db,
                  QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng) "
                                 "VALUES (:b, :code, :name)"),
                  {{QStringLiteral(":b"), bianHao},
                   {QStringLiteral(":code"), QStringLiteral("YQ-%1").arg(bianHao)},
                   {QStringLiteral(":name"), QStringLiteral("游标卡尺")}});
}

inline bool storePicture(const QSqlDatabase& db, int bianHao, const QByteArray& bytes, const QString& ext)
{
    return ExecOk(db, QStringLiteral("UPDATE D_YiQiSheBei SET Picture = :p, Ext = :e WHERE BianHao = :b"),
                  {{QStringLiteral(":p"), bytes}, {QStringLiteral(":e"), ext}, {QStringLiteral(":b"), bianHao}});
}

// Kept as variants so that a test can tell NULL from an empty value.
struct Stored
{
    QVariant picture;
    QVariant ext;
};

inline Stored storedPicture(const QSqlDatabase& db, int bianHao)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Picture, Ext FROM D_YiQiSheBei WHERE BianHao = :b"),
                       {{QStringLiteral(":b"), bianHao}});
    // No such row yields two invalid variants instead of an error.
    if (!q.next())
        return {};
    return {q.value(0), q.value(1)};
}

// Looks at the leading marker bytes only; the rest of the picture is not decoded.
inline bool isJpeg(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF");
}

} // namespace tarvex::test
