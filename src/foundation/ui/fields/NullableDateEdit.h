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
// A typed text becomes the box's date only when it is accepted as a whole
// (leaving the box, Enter, a save); an impossible or partial date is refused
// and stays as typed, with the focus, until it is mended or Esc brings back
// the last accepted date.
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
    // The user typed a text that is not yet accepted.
    bool hasPendingInput() const { return m_typed; }
    // A cell editor holding a text that is no date.
    static bool refusesInput(const QWidget* editor);

    // Accepts the typed text as the box's date; true when it was acceptable.
    // Otherwise the text stays as typed: with showRefusal the invalid-date
    // message is shown and the focus put back on the box, all selected.
    bool confirmInput(bool showRefusal = true);
    // Every date box inside a window: what they hold accepted, or false at the
    // first refusal (shown, the focus on that box).
    static bool confirmAll(const QWidget* within);
    // Drops the typed text and shows the last accepted date again.
    void discardInput();
    // After a refusal: the focus on the box, its text selected.
    void takeFocusBack();
    // Edit pages refuse a bad text when the box is left; grid cells leave that to their delegate.
    void setConfirmOnFinish(bool confirm) { m_confirmOnFinish = confirm; }

    void showCalendar();
    // A date and the calendar button, for boxes and cells alike.
    QSize sizeHint() const override;
    // A cell editor narrower than its date grows to show it whole.
    static void fitCell(QWidget* editor);
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    // The user's date was accepted: typed and confirmed, cleared or picked.
    void valueEdited();
    // The user typed into the box; nothing is accepted yet.
    void inputStarted();
    // Esc dropped what the user typed.
    void inputDiscarded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void typed(const QString& text);
    void picked(const QDate& date);

    QDate m_date;
    bool m_confirmOnFinish = true;
    bool m_confirming = false;
    bool m_typed = false; // the text is the user's, not yet accepted
    QMetaObject::Connection m_focusWatch;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace tarvex
