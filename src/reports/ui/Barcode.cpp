/*
 * Turns a text into the modules of a Code 128 symbol and draws them with QPainter. code128 checks
 * the text, has zint encode it and copies the result into a string of '1' and '0', so the zint
 * symbol is not needed after the call. A failure fills the error text instead, and a symbol counts
 * as valid just when that text is empty. paint works from the string alone.
 */
#include "reports/ui/Barcode.h"

#include <QPainter>
#include <cmath>
#include <memory>
#include <zint.h>

namespace tarvex {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// zint stores each row's modules as bits, least significant first.
bool moduleSet(const zint_symbol& symbol, int row, int column)
{
    // Eight modules share a byte: column 10 is bit 2 of byte 1.
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

} // namespace

Barcode Barcode::code128(const QString& text)
{
    Barcode code;
    code.m_text = text;
    if (text.isEmpty()) {
        code.m_error = QStringLiteral("编号为空，无法生成条码");
        return code;
    }
    // Scanners read only the printable ASCII set of Code 128 reliably (no FNC4 extensions).
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e) {
            code.m_error = QStringLiteral("编号含有条码不能表示的字符“%1”").arg(ch);
            return code;
        }
    }
    // The deleter frees the symbol on each return below, the error paths included.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        code.m_error = QStringLiteral("无法生成条码");
        return code;
    }
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    const QByteArray bytes = text.toLatin1();
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // Results below ZINT_ERROR are warnings and still leave a symbol to read.
    if (result >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) {
        code.m_error = QStringLiteral("无法生成条码：%1").arg(QString::fromLatin1(symbol->errtxt));
        return code;
    }
    code.m_pattern.reserve(symbol->width);
    for (int x = 0; x < symbol->width; ++x)
        code.m_pattern.append(moduleSet(*symbol, 0, x) ? QLatin1Char('1') : QLatin1Char('0'));
    return code;
}

QRectF Barcode::paint(QPainter& painter, const QRectF& rect) const
{
    if (!isValid() || rect.isEmpty())
        return {};
    const int modules = moduleCount() + 2 * kQuietZone;
    // The quiet zones count towards the width, so the bars cannot run into them. With 101 modules
    // plus 20 quiet ones, 300 dots give 2.48, floored to 2: the bars take 202 dots and 49 stay
    // free on each side. Below one dot the fraction is kept, because flooring would make the bars
    // vanish.
    double module = rect.width() / modules;
    if (module >= 1)
        module = std::floor(module);
    const double width = module * moduleCount();
    double left = rect.left() + (rect.width() - width) / 2;
    if (module >= 1)
        left = std::round(left);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One rectangle per bar, however many modules wide.
    for (int x = 0; x < moduleCount();) {
        if (m_pattern.at(x) != QLatin1Char('1')) {
            ++x;
            continue;
        }
        int end = x;
        while (end < moduleCount() && m_pattern.at(end) == QLatin1Char('1'))
            ++end;
        painter.drawRect(QRectF(left + x * module, rect.top(), (end - x) * module, rect.height()));
        x = end;
    }
    painter.restore();
    return QRectF(left, rect.top(), width, rect.height());
}

} // namespace tarvex
