/*
 * Moves an instrument's picture between a file or the clipboard, the screen and its database row.
 * Pictures come in as a ShownPicture, which pairs the decoded image with its JPEG bytes when it
 * has them. InstrumentPicture holds that picture and a pending flag; import, paste and remove only
 * change this state, and writePending turns it into JPEG bytes and updates the row. When the write
 * ran inside a transaction, confirmWritten must follow once that has ended and before
 * setInstrument or another reset drops the remembered bytes. The free functions keep no state and
 * report failure through the return value and an optional error text.
 */
#include "ledger/PictureStore.h"

#include "documents/StoredFiles.h"
#include "foundation/database/Database.h"
#include "foundation/database/OpenDatabaseFiles.h"
#include "foundation/records/RecordWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace tarvex {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A null format leaves the recognition to the content of the bytes. Bytes that cannot be decoded
// give a null image.
QImage decode(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // An orientation noted in the picture's metadata is not applied; the pixels come out as they
    // are stored.
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace

ShownPicture DecodeStoredPicture(const QByteArray& bytes, const QString& ext)
{
    ShownPicture picture;
    // Case and outer blanks do not matter: " .JPG" is read as ".jpg". The spelling ".jpeg" matches
    // neither branch and gives no picture.
    const QString lower = ext.trimmed().toLower();
    if (bytes.isEmpty())
        return picture;
    if (lower == QLatin1String(".bmp")) {
        picture.image = decode(bytes, "bmp");
    } else if (lower == QLatin1String(".jpg")) {
        picture.image = decode(bytes, "jpeg");
        // The bytes are kept only when they decoded, so a picture without an image does not carry
        // JPEG bytes that could be stored later.
        if (!picture.image.isNull())
            picture.jpeg = bytes;
    }
    return picture;
}

ShownPicture LoadPictureFile(const QString& path, QString* error)
{
    ShownPicture picture;
    // Asked before the file is opened; a non-empty answer is the error text and ends the load.
    const QString refusal = OpenDatabaseFileRefusal(path);
    if (!refusal.isEmpty()) {
        setError(error, refusal);
        return picture;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取文件：%1").arg(QFileInfo(path).fileName()));
        return picture;
    }
    const QByteArray bytes = file.readAll();
    // The content decides, whatever the name says.
    picture.image = decode(bytes, nullptr);
    if (picture.image.isNull()) {
        setError(error, QStringLiteral("无效的图片格式：%1").arg(QFileInfo(path).fileName()));
        return picture;
    }
    // FF D8 FF is how a JPEG starts. Other formats leave the bytes empty, so PictureAsJpeg encodes
    // them when they are stored.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        picture.jpeg = bytes;
    return picture;
}

// An empty result means a null image or a failed write; callers have to tell these apart
// themselves.
QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return {};
    QImage flat = image;
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency; white is what the page shows behind it.
        flat = QImage(image.size(), QImage::Format_RGB32);
        flat.setDevicePixelRatio(1);
        // A new QImage has undefined pixels, so it must be filled before anything translucent is
        // drawn on it.
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(flat))
        return {};
    return bytes;
}

QByteArray PictureAsJpeg(const ShownPicture& picture)
{
    if (picture.isNull())
        return {};
    if (!picture.jpeg.isEmpty())
        return picture.jpeg;
    return EncodeJpeg(picture.image);
}

// A missing row still returns true with both outputs empty, so the caller cannot tell it from an
// instrument without a picture. False means that the query itself failed.
bool ReadInstrumentPicture(const QSqlDatabase& db, const QVariant& bianHao, QByteArray* bytes, QString* ext,
                           QString* error)
{
    bytes->clear();
    ext->clear();
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Picture, Ext FROM D_YiQiSheBei WHERE BianHao = :BianHao"),
                       {{QStringLiteral(":BianHao"), bianHao}});
    if (q.lastError().isValid()) {
        setError(error, EngineErrorText(q.lastError()));
        return false;
    }
    if (q.next()) {
        *bytes = q.value(0).toByteArray();
        *ext = q.value(1).toString();
    }
    return true;
}

bool WriteInstrumentPicture(const QSqlDatabase& db, const QVariant& bianHao, const QByteArray& jpeg, QString* error)
{
    // Clearing writes NULL into Picture through a typed null, but an empty string into Ext.
    const QVariant picture = jpeg.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(jpeg);
    const QString ext = jpeg.isEmpty() ? QStringLiteral("") : QStringLiteral(".jpg");
    const WriteOutcome written = RecordWriter(db, QStringLiteral("D_YiQiSheBei"))
                                     .update({{QStringLiteral("Picture"), picture}, {QStringLiteral("Ext"), ext}},
                                             {{QStringLiteral("BianHao"), bianHao}});
    if (!written.ok) {
        setError(error, written.message());
        return false;
    }
    // An UPDATE that matches no row is no database error; only the row count shows that nothing
    // was stored.
    if (written.rows == 0) {
        setError(error, QStringLiteral("找不到该仪器的记录，图片没有保存。"));
        return false;
    }
    return true;
}

QRect PicturePrintRect(const QSize& picture, const QSize& page)
{
    int w = picture.width();
    int h = picture.height();
    // Two zero sides would stay zero when doubled and the loop below would not end.
    if (w <= 0 || h <= 0)
        return {};
    // A side under half the page still fits after doubling. For 100 × 80 on a 1000 × 1000 page the
    // sizes are 200 × 160, 400 × 320 and 800 × 640; then 640 is not under 500, and the rectangle
    // starts at (100, 180).
    while (h < page.height() / 2 && w < page.width() / 2) {
        w *= 2;
        h *= 2;
    }
    return QRect((page.width() - w) / 2, (page.height() - h) / 2, w, h);
}

int ZoomedLength(int length, int tenths)
{
    // The product is taken in 64 bits because it can exceed an int before the division by ten.
    const qint64 n = qint64(length) * tenths;
    qint64 q = n / 10;
    const qint64 r = n % 10;
    // Length 5 at 5 tenths is 25: q is 2, even, and stays 2. Length 7 at 5 tenths is 35: q is 3,
    // odd, and becomes 4.
    if (r > 5 || (r == 5 && q % 2 != 0))
        ++q;
    return int(q);
}

InstrumentPicture::InstrumentPicture(QSqlDatabase db) : m_db(std::move(db)) {}

// Resets everything except the instrument and the new flag, which the callers set themselves. The
// next load reads from the database again.
void InstrumentPicture::forget()
{
    m_shown = {};
    m_ext.clear();
    m_loaded = false;
    m_pending = false;
    m_unconfirmed = false;
    m_written.clear();
}

void InstrumentPicture::setInstrument(const QVariant& bianHao)
{
    const bool valid = bianHao.isValid() && !bianHao.isNull();
    // Keys are compared as numbers, so the same key held in another variant type still counts as
    // the same instrument.
    const bool same = valid && hasInstrument() && bianHao.toLongLong() == m_instrument.toLongLong();
    if (same && m_pending)
        return;
    m_instrument = valid ? bianHao : QVariant();
    m_new = false;
    forget();
}

void InstrumentPicture::setNewInstrument()
{
    m_instrument = QVariant();
    m_new = true;
    forget();
    // Must come after forget(), which clears the flag.
    m_loaded = true; // nothing stored yet
}

// Does not call forget(), so a picture chosen before the row existed stays pending and can now be
// written. Without a preceding setNewInstrument the call has no effect.
void InstrumentPicture::setNewInstrumentKey(const QVariant& bianHao)
{
    if (!m_new || bianHao.isNull() || !bianHao.isValid())
        return;
    m_instrument = bianHao;
    m_new = false;
}

bool InstrumentPicture::load(QString* error)
{
    // A pending change must not be overwritten by the stored picture.
    if (m_loaded || m_pending)
        return true;
    m_shown = {};
    m_ext.clear();
    if (!hasInstrument()) {
        m_loaded = true;
        return true;
    }
    QByteArray bytes;
    QString ext;
    // m_loaded stays false on failure, so the next call tries again.
    if (!ReadInstrumentPicture(m_db, m_instrument, &bytes, &ext, error))
        return false;
    m_shown = DecodeStoredPicture(bytes, ext);
    m_ext = ext;
    m_loaded = true;
    return true;
}

bool InstrumentPicture::importFile(const QString& path, QString* error)
{
    if (!canChange())
        return false;
    // Loaded into a local first, so that a failure leaves the shown picture and its state
    // untouched.
    ShownPicture picture = LoadPictureFile(path, error);
    if (picture.isNull())
        return false;
    m_shown = std::move(picture);
    // This is the extension of the imported file; writePending replaces it with ".jpg" once the
    // JPEG is stored.
    m_ext = LowerExtension(path);
    m_loaded = true;
    m_pending = true;
    return true;
}

bool InstrumentPicture::paste(const QImage& image, const QByteArray& jpegBytes, QString* error)
{
    if (!canChange())
        return false;
    if (image.isNull()) {
        setError(error, QStringLiteral("剪贴板中没有图片或者不是有效的图片格式！"));
        return false;
    }
    m_shown = {image, {}};
    // A JPEG on the clipboard is kept as it is, as when importing one.
    if (!jpegBytes.isEmpty() && !decode(jpegBytes, "jpeg").isNull())
        m_shown.jpeg = jpegBytes;
    m_ext = QStringLiteral(".jpg");
    m_loaded = true;
    m_pending = true;
    return true;
}

// Nothing is deleted here: an empty picture marked as pending makes writePending clear the
// columns.
void InstrumentPicture::remove()
{
    if (!canChange())
        return;
    m_shown = {};
    m_ext.clear();
    m_loaded = true;
    m_pending = true;
}

bool InstrumentPicture::writePending(QString* error)
{
    if (!m_pending)
        return true;
    if (!hasInstrument()) {
        setError(error, QStringLiteral("仪器尚未保存，图片无法写入。"));
        return false;
    }
    const QByteArray jpeg = PictureAsJpeg(m_shown);
    // After remove() the JPEG is rightly empty. With an image present it means that encoding
    // failed, and going on would clear the stored picture.
    if (!m_shown.isNull() && jpeg.isEmpty()) {
        setError(error, QStringLiteral("图片无法转换为JPEG格式。"));
        return false;
    }
    if (!WriteInstrumentPicture(m_db, m_instrument, jpeg, error))
        return false;
    // What is shown is now what is stored.
    m_shown.jpeg = jpeg;
    m_ext = jpeg.isEmpty() ? QString() : QStringLiteral(".jpg");
    m_pending = false;
    // Kept so that confirmWritten can compare it with the row after the transaction has ended.
    m_written = jpeg;
    m_unconfirmed = true;
    return true;
}

void InstrumentPicture::confirmWritten()
{
    if (!m_unconfirmed)
        return;
    // Cleared first, so each write is checked once.
    m_unconfirmed = false;
    QByteArray bytes;
    QString ext;
    if (!ReadInstrumentPicture(m_db, m_instrument, &bytes, &ext, nullptr))
        return;
    // After a rollback the row holds the earlier bytes. m_shown still has the change, so setting
    // the flag is enough for writePending to store it again.
    if (bytes != m_written)
        m_pending = true;
    m_written.clear();
}

void InstrumentPicture::discardPending()
{
    if (!m_pending)
        return;
    // The instrument stays chosen; for a new one without a key the next load gives an empty
    // picture.
    forget();
}

} // namespace tarvex
