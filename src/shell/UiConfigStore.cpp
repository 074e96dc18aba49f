/*
 * Loads and saves the settings row and encodes pictures for it. SaveUiConfig relies on the stored
 * flag and id that LoadUiConfig fills in: they choose between update and insert. After an insert
 * it sets them itself, so the next save updates the same row.
 */
#include "shell/UiConfigStore.h"

#include "foundation/database/Database.h"
#include "foundation/records/RecordWriter.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>

namespace tarvex {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Bound as a null blob when empty, so that both engines store NULL.
QVariant pictureValue(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

// An alpha channel alone is not enough: an image that has one but is opaque in every pixel gives
// false and can be stored as JPEG.
bool hasTransparency(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    // The conversion gives 32-bit pixels whatever the source format, which the cast to QRgb below
    // needs.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

} // namespace

// The config is reset before the query, so after an error it holds the defaults with stored false.
// Check the result before saving, since such a config would be inserted as a new row.
bool LoadUiConfig(const QSqlDatabase& db, UiConfig* config, QString* error)
{
    *config = UiConfig{};
    QSqlQuery q = Exec(db, Dialect(db).limitOne(QStringLiteral(
                               "SELECT ID, CompanyName, SoftName, BackgroundPicture FROM S_UIConfigure ORDER BY ID")));
    if (q.lastError().isValid()) {
        setError(error, EngineErrorText(q.lastError()));
        return false;
    }
    if (!q.next())
        return true;
    config->stored = true;
    config->id = q.value(0).toInt();
    config->companyName = q.value(1).toString();
    config->softName = q.value(2).toString();
    config->backgroundPicture = q.value(3).toByteArray();
    return true;
}

bool SaveUiConfig(const QSqlDatabase& db, UiConfig* config, QString* error)
{
    // A NUL or a text past the column reaches the user as the field's limit, not as the engine's words.
    RecordWriter writer(db, QStringLiteral("S_UIConfigure"));
    writer.label(QStringLiteral("CompanyName"), QStringLiteral("单位名称"))
        .label(QStringLiteral("SoftName"), QStringLiteral("软件名称"))
        .multiLine(QStringLiteral("CompanyName"))
        .multiLine(QStringLiteral("SoftName"));
    const QList<Binding> values = {{QStringLiteral("CompanyName"), config->companyName},
                                   {QStringLiteral("SoftName"), config->softName},
                                   {QStringLiteral("BackgroundPicture"), pictureValue(config->backgroundPicture)}};
    if (config->stored) {
        const WriteOutcome written = writer.update(values, {{QStringLiteral("ID"), config->id}});
        if (!written.ok)
            setError(error, written.message());
        return written.ok;
    }
    const WriteOutcome written = writer.insertNextNumber(QStringLiteral("ID"), values);
    if (!written.ok) {
        setError(error, written.message());
        return false;
    }
    // The config changes only after a successful insert, so a failed one stays marked as not
    // stored and can be tried again.
    const int id = written.key.toInt();
    config->stored = true;
    config->id = id;
    return true;
}

QByteArray EncodeBackgroundPicture(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage scaled = image;
    // Smaller pictures are not enlarged. The longer side becomes 1920 and the other follows: 3840
    // x 2160 gives 1920 x 1080, and 1000 x 4000 gives 480 x 1920.
    if (image.width() > kBackgroundPictureMaxSide || image.height() > kBackgroundPictureMaxSide)
        scaled = image.scaled(kBackgroundPictureMaxSide, kBackgroundPictureMaxSide, Qt::KeepAspectRatio,
                              Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Tested on the scaled image, since those are the pixels being stored; JPEG cannot hold
    // transparency.
    if (hasTransparency(scaled))
        scaled.save(&buffer, "PNG");
    else
        scaled.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace tarvex
