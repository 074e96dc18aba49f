#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace tarvex {

// A linear bar code: its modules as a text of '1' (bar) and '0' (space),
// without quiet zones. Built from printable ASCII only; anything else (CJK,
// control characters, an empty text) gives an invalid symbol with a reason.
class Barcode
{
public:
    static Barcode code128(const QString& text);

    bool isValid() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    QString text() const { return m_text; }
    QString pattern() const { return m_pattern; }
    int moduleCount() const { return int(m_pattern.size()); }

    // Quiet zone on each side, in modules, that Code 128 asks for.
    static constexpr int kQuietZone = 10;

    // Paints the bars as filled rectangles (vector output, sharp at any size)
    // centred in `rect`, the full height of it, leaving the quiet zones free.
    // Each module gets a whole number of device pixels when at least one fits,
    // so that all bars of a width are equal. Returns the rectangle the bars
    // cover; an invalid symbol paints nothing and returns an empty rectangle.
    QRectF paint(QPainter& painter, const QRectF& rect) const;

private:
    QString m_text;
    QString m_pattern;
    QString m_error;
};

} // namespace tarvex
