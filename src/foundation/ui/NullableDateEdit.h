#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <optional>

class QCalendarWidget;
class QFrame;

namespace tarvex {

// Refusal of a typed text that is no date.
inline const QString kInvalidDateText = QStringLiteral("无效日期,请重新输入！");

// The date box of edit pages and grid cells. It may stay empty ("no date"),
// takes typed dates as yyyy-MM-dd, yyyyMMdd or yyyy/M/d, shows yyyy-MM-dd, and
// opens a calendar (the button, Alt+Down or F4) on its date or on today.
class NullableDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    // The date of a typed text; an invalid date for blanks, nullopt for a text that is no date.
    static std::optional<QDate> parse(const QString& text);
    static QString format(const QDate& date);

    // The last accepted date: a QDateTime at midnight, or a null QVariant for no date.
    QVariant value() const;
    QDate date() const { return m_date; }
    void setValue(const QVariant& value);
    void setDate(const QDate& date);
    // Whether the text as it stands is a date or empty.
    bool isAcceptable() const { return parse(text()).has_value(); }

    // Refuses a text that is no date with the invalid-date message and puts the
    // last accepted date back; true when the text was acceptable.
    bool confirmInput();
    // Edit pages refuse a bad text when the box is left; grid cells leave that to their delegate.
    void setConfirmOnFinish(bool confirm) { m_confirmOnFinish = confirm; }

    void showCalendar();
    // A date and the calendar button, for boxes and cells alike.
    QSize sizeHint() const override;
    // A cell editor narrower than its date grows to show it whole.
    static void fitCell(QWidget* editor);
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    // The user typed a date, cleared the box or picked a day.
    void valueEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void typed(const QString& text);
    void picked(const QDate& date);

    QDate m_date;
    bool m_confirmOnFinish = true;
    bool m_confirming = false;
    bool m_typed = false; // the text is the user's, not yet tidied
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace tarvex
