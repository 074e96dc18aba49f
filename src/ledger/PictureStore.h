#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tarvex {

// Every picture the program stores is a JPEG at this quality.
inline constexpr int kPictureJpegQuality = 70;
// The temporary picture file in the application folder, written and removed
// within one operation (enlarging a picture).
inline constexpr const char* kPictureTempFileName = "TjpgByZevor.jpg";

// A picture as shown: the image and, when it came as a JPEG, its own bytes,
// which are stored unchanged rather than encoded again.
struct ShownPicture
{
    QImage image;
    QByteArray jpeg;
    bool isNull() const { return image.isNull(); }
};

// Stored bytes decoded by their Ext: ".bmp" as a bitmap, ".jpg" as a JPEG;
// any other Ext, or bytes that do not decode, give no picture.
ShownPicture DecodeStoredPicture(const QByteArray& bytes, const QString& ext);
// A picture file of any format the platform reads; no picture (and error) when it does not.
ShownPicture LoadPictureFile(const QString& path, QString* error);
// A JPEG at kPictureJpegQuality; transparency is flattened onto white.
QByteArray EncodeJpeg(const QImage& image, int quality = kPictureJpegQuality);
// What is stored for a shown picture: its own JPEG bytes, or the image encoded.
QByteArray PictureAsJpeg(const ShownPicture& picture);

// Picture and Ext of an instrument; both empty when the row is missing.
bool ReadInstrumentPicture(const QSqlDatabase& db, const QVariant& bianHao, QByteArray* bytes, QString* ext,
                           QString* error);
// Stores a JPEG with Ext ".jpg", or clears both when jpeg is empty. Fails when the row is missing.
bool WriteInstrumentPicture(const QSqlDatabase& db, const QVariant& bianHao, const QByteArray& jpeg, QString* error);

// Where a picture of size `picture` is printed on a page of size `page`
// (device pixels): both sides doubled while the height is under half the page
// height and the width under half the page width, then centred (integer halves).
// A picture larger than the page keeps its size and overhangs evenly.
QRect PicturePrintRect(const QSize& picture, const QSize& page);

// The viewer's scale is kept in tenths so that ten steps from 1.0 reach 0 exactly.
// length × tenths / 10 rounded to the nearest whole number, ties to even.
int ZoomedLength(int length, int tenths);

// The picture of one instrument as the ledger edits it. A change (import,
// paste, delete) belongs to the instrument it was made for: choosing another
// instrument forgets it, and only a pending change is ever written, so a save
// never clears or replaces a picture the user did not touch.
class InstrumentPicture
{
public:
    explicit InstrumentPicture(QSqlDatabase db);

    // The instrument (its BianHao; null: none). Choosing another instrument
    // forgets a pending change and the shown picture; the same one again keeps
    // a pending change and otherwise reloads.
    void setInstrument(const QVariant& bianHao);
    QVariant instrument() const { return m_instrument; }
    bool hasInstrument() const { return !m_instrument.isNull() && m_instrument.isValid(); }
    // A new instrument whose row does not exist yet: it may get a picture,
    // which is written once the row has its key (setNewInstrumentKey).
    void setNewInstrument();
    bool isNewInstrument() const { return m_new; }
    // The new instrument's key once its row exists; a pending change stays.
    void setNewInstrumentKey(const QVariant& bianHao);
    // Whether import, paste and delete apply: an instrument, stored or new.
    bool canChange() const { return hasInstrument() || m_new; }

    // Reads the stored picture unless it is loaded or a change is pending.
    bool load(QString* error);
    bool isLoaded() const { return m_loaded; }

    const ShownPicture& shown() const { return m_shown; }
    // The Ext that goes with the shown picture (the stored one, or the imported file's).
    QString ext() const { return m_ext; }

    // These mark a change of the current instrument. Import and paste leave
    // everything as it was when they fail (and say why).
    bool importFile(const QString& path, QString* error);
    bool paste(const QImage& image, const QByteArray& jpegBytes, QString* error);
    void remove();

    bool hasPendingChange() const { return m_pending; }
    // Writes a pending change into the current instrument's row; true when
    // written or when nothing was pending.
    bool writePending(QString* error);
    // Drops a pending change; the stored picture is read again by the next load.
    void discardPending();

    // A change written inside a transaction is lost again when that transaction
    // rolls back. Once it has ended, this compares the stored picture with what
    // was written and makes the change pending again when they differ.
    bool awaitsConfirmation() const { return m_unconfirmed; }
    void confirmWritten();

private:
    void forget();

    QSqlDatabase m_db;
    QVariant m_instrument;
    ShownPicture m_shown;
    QString m_ext;
    QByteArray m_written;
    bool m_loaded = false;
    bool m_pending = false;
    bool m_unconfirmed = false;
    bool m_new = false;
};

} // namespace tarvex
