#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

class QImage;

namespace tarvex {

// The row of S_UIConfigure that the program uses: the first by ID.
struct UiConfig
{
    bool stored = false; // false: the table was empty, saving creates the row
    int id = 0;
    QString companyName;
    QString softName;
    QByteArray backgroundPicture; // PNG or JPEG bytes; empty: none
};

inline constexpr int kCompanyNameMax = 200;
inline constexpr int kSoftNameMax = 50;
// Longest side of a stored background picture, in pixels.
inline constexpr int kBackgroundPictureMaxSide = 1920;

// Reads the first row; an empty table gives a config that is not stored. False on a database error.
bool LoadUiConfig(const QSqlDatabase& db, UiConfig* config, QString* error = nullptr);
// Updates the row that was loaded, or inserts the first row when there was none.
bool SaveUiConfig(const QSqlDatabase& db, UiConfig* config, QString* error = nullptr);

// The picture as stored: scaled down to fit kBackgroundPictureMaxSide, JPEG when
// opaque (small), PNG when it has transparency. Empty for a null image.
QByteArray EncodeBackgroundPicture(const QImage& image);

} // namespace tarvex
