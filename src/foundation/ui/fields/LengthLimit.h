#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tarvex {

// Keeps an edit box to the characters its column holds, counted as the
// engines count them (an emoji is one). Typing stops at the limit; a paste or
// an input method's text that does not fit is cut at the cursor and the box
// says so in a tip below it, instead of cutting in silence as maxLength does.
class LengthLimit : public QObject
{
    Q_OBJECT
public:
    // Attaches (or re-sets) the limit of a box; a limit of 0 or less takes the
    // line edit's own maxLength when one was set, and otherwise attaches nothing.
    // label names the field in the tip; empty: the label whose buddy the box is.
    static LengthLimit* attach(QLineEdit* edit, int maxCharacters, const QString& label = {});
    static LengthLimit* attach(QPlainTextEdit* edit, int maxCharacters, const QString& label = {});
    // The limit attached to a box, or null.
    static LengthLimit* of(const QWidget* box);

    int maxCharacters() const { return m_max; }
    void setLabel(const QString& label) { m_label = label; }
    // The last tip shown (for tests and for windows that show it elsewhere).
    QString lastMessage() const { return m_lastMessage; }

    // The text of the label (a QLabel or a form's row label) that names the box, or empty.
    static QString LabelOf(const QWidget* box);

signals:
    void textCut(const QString& message);

private:
    LengthLimit(QWidget* box, int maxCharacters, const QString& label);
    void lineEdited(const QString& text);
    void memoChanged();
    void tell(int cut);

    QPointer<QWidget> m_box;
    int m_max = 0;
    QString m_label;
    QString m_lastMessage;
    bool m_fixing = false;
};

} // namespace tarvex
