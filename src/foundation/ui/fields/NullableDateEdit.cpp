#include "foundation/ui/fields/NullableDateEdit.h"

#include "foundation/records/RecordSet.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// A small calendar sheet for the box's button.
QIcon calendarIcon(const QPalette& palette)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink = palette.color(QPalette::Text);
    p.setPen(ink);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, ink);
    for (int y = 8; y <= 12; y += 3)
        for (int x = 3; x <= 12; x += 3)
            p.fillRect(x, y, 2, 2, ink);
    return QIcon(pixmap);
}

} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(QString());
    setMaxLength(10);
    QAction* open = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("Act_Calendar"));
    open->setToolTip(QStringLiteral("日历"));
    connect(open, &QAction::triggered, this, &NullableDateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, &NullableDateEdit::typed);
}

bool NullableDateEdit::refusesInput(const QWidget* editor)
{
    const auto* box = qobject_cast<const NullableDateEdit*>(editor);
    return box && !box->isAcceptable();
}

std::optional<QDate> NullableDateEdit::parse(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QDate date;
    if (const QRegularExpressionMatch m = separated.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    else if (const QRegularExpressionMatch m = compact.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString NullableDateEdit::format(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QVariant NullableDateEdit::value() const
{
    return m_date.isValid() ? QVariant(QDateTime(m_date, QTime(0, 0))) : QVariant();
}

void NullableDateEdit::setValue(const QVariant& value)
{
    const QDateTime dt = ToDateTime(value);
    setDate(dt.isValid() ? dt.date() : QDate());
}

void NullableDateEdit::setDate(const QDate& date)
{
    const QDate shown = date.isValid() ? date : QDate();
    // The accepted date shown again (another field changed): a text being typed stays.
    if (m_typed && shown == m_date)
        return;
    m_date = shown;
    m_typed = false;
    if (text() != format(m_date))
        setText(format(m_date));
}

bool NullableDateEdit::confirmInput(bool showRefusal)
{
    if (m_confirming)
        return isAcceptable();
    const std::optional<QDate> date = parse(text());
    if (date) {
        m_typed = false;
        const bool changed = *date != m_date;
        m_date = *date;
        if (text() != format(m_date))
            setText(format(m_date));
        if (changed)
            emit valueEdited();
        return true;
    }
    if (!showRefusal)
        return false;
    // The message takes the focus for a moment: that is no leaving of the box.
    m_confirming = true;
    MessageDialog(1, kInvalidDateText);
    m_confirming = false;
    takeFocusBack();
    return false;
}

bool NullableDateEdit::confirmAll(const QWidget* within)
{
    if (!within)
        return true;
    const auto boxes = within->findChildren<NullableDateEdit*>();
    for (NullableDateEdit* box : boxes)
        if (box->hasPendingInput() && !box->confirmInput())
            return false;
    return true;
}

void NullableDateEdit::takeFocusBack()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
    // The window gets its focus back from the closed message after this returns, and
    // would give it to the widget the user clicked: once more when the events are done.
    QTimer::singleShot(0, this, [box = QPointer<NullableDateEdit>(this)] {
        if (box && box->isVisible() && !box->isAcceptable()) {
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        }
    });
    // Should the window come back with a click on another of its boxes (the box never
    // had the focus again, so it is not left), that click is refused as leaving would be.
    if (m_confirmOnFinish && !m_focusWatch)
        m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || now->window() != window())
                return; // a message or another window
            disconnect(m_focusWatch);
            m_focusWatch = {};
            if (now != this && isVisible() && !isAcceptable())
                confirmInput();
        });
}

void NullableDateEdit::discardInput()
{
    m_typed = false;
    if (text() != format(m_date))
        setText(format(m_date));
}

void NullableDateEdit::typed(const QString&)
{
    // Nothing reaches the record while typing: "2026-02-3" on the way to "2026-02-30" is no date of the user's.
    const bool first = !m_typed;
    m_typed = true;
    if (first)
        emit inputStarted();
}

void NullableDateEdit::picked(const QDate& date)
{
    if (m_popup)
        m_popup->hide();
    if (isReadOnly() || !date.isValid())
        return;
    m_date = date;
    m_typed = false;
    setText(format(date));
    emit valueEdited();
    setFocus(Qt::PopupFocusReason);
}

void NullableDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("Popup_Calendar"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("Calendar"));
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &NullableDateEdit::picked);
        connect(m_calendar, &QCalendarWidget::activated, this, &NullableDateEdit::picked);
    }
    // An empty box (or one holding no date yet) opens on today.
    const std::optional<QDate> typedDate = parse(text());
    const QDate shown = typedDate && typedDate->isValid() ? *typedDate : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        const QSize size = m_popup->sizeHint();
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

QSize NullableDateEdit::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 4;
    const QMargins m = textMargins() + contentsMargins();
    // The trailing button takes a square of about the text height plus padding.
    return QSize(text + m.left() + m.right() + base.height() + 10, base.height());
}

void NullableDateEdit::fitCell(QWidget* editor)
{
    if (auto* box = qobject_cast<NullableDateEdit*>(editor))
        if (box->width() < box->sizeHint().width())
            box->resize(box->sizeHint().width(), box->height());
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || ((event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_Down)) {
        showCalendar();
        event->accept();
        return;
    }
    if (m_confirmOnFinish && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // Esc first brings back the accepted date; a box showing it lets Esc go on to the window.
            if (m_typed || text() != format(m_date)) {
                discardInput();
                emit inputDiscarded();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A refused text keeps Enter from reaching the window's default button.
            if (!confirmInput()) {
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NullableDateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A message, a menu or another window taking the focus is no leaving of the box.
    const Qt::FocusReason reason = event->reason();
    if (!m_confirmOnFinish || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    confirmInput();
}

bool NullableDateEdit::focusNextPrevChild(bool next)
{
    // Tab does not move on from a refused text.
    if (m_confirmOnFinish && !confirmInput())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

} // namespace tarvex
