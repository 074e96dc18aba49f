/*
 * Cuts text that exceeds a character limit in a line edit or plain text edit. attach() hangs one
 * LengthLimit on the box as a child, and the box's change signal then leads to lineEdited() or
 * memoChanged(). Both take the excess away before the cursor, put the fitted text and cursor back,
 * and end in tell(), which stores the message, shows it and emits textCut.
 */
#include "foundation/ui/fields/LengthLimit.h"

#include "foundation/base/TextUtils.h"
#include "foundation/records/InputRules.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolTip>

namespace tarvex {

namespace {

// A line edit whose maxLength is below this counts as having been given a limit of its own.
constexpr int kQtDefaultMaxLength = 32767;

// text with `cut` characters taken away just before position (UTF-16 index).
QString cutBefore(const QString& text, qsizetype position, int cut, qsizetype* newPosition)
{
    QString before = text.left(position);
    // With a limit of 10, pasting XYZ after abc in abcdefghij gives 13 characters, a cut of 3 and
    // the cursor at 6. Keeping 3 of the 6 before it restores abcdefghij, with the new position at
    // 3.
    const int keep = std::max(0, CharacterCount(before) - cut);
    before = LeftCharacters(before, keep);
    *newPosition = before.size();
    return before + text.mid(position);
}

} // namespace

LengthLimit::LengthLimit(QWidget* box, int maxCharacters, const QString& label)
    : QObject(box), m_box(box), m_max(maxCharacters), m_label(label)
{
    // of() finds the limit by this name among the box's direct children, so the two must stay the
    // same.
    setObjectName(QStringLiteral("LengthLimit"));
}

LengthLimit* LengthLimit::of(const QWidget* box)
{
    return box ? box->findChild<LengthLimit*>(QStringLiteral("LengthLimit"), Qt::FindDirectChildrenOnly) : nullptr;
}

LengthLimit* LengthLimit::attach(QLineEdit* edit, int maxCharacters, const QString& label)
{
    if (!edit)
        return nullptr;
    // A smaller limit the box was given stays.
    if (edit->maxLength() < kQtDefaultMaxLength && (maxCharacters <= 0 || edit->maxLength() < maxCharacters))
        maxCharacters = edit->maxLength();
    // One limit per box: a second one would also connect to the signal and cut again. Zero or an
    // empty label keeps what is already set.
    if (LengthLimit* existing = of(edit)) {
        if (maxCharacters > 0)
            existing->m_max = maxCharacters;
        if (!label.isEmpty())
            existing->m_label = label;
        return existing;
    }
    if (maxCharacters <= 0)
        return nullptr;
    // Qt's own limit would cut a paste before anyone could see it.
    edit->setMaxLength(kQtDefaultMaxLength);
    auto* limit = new LengthLimit(edit, maxCharacters, label);
    connect(edit, &QLineEdit::textEdited, limit, &LengthLimit::lineEdited);
    return limit;
}

LengthLimit* LengthLimit::attach(QPlainTextEdit* edit, int maxCharacters, const QString& label)
{
    if (!edit)
        return nullptr;
    if (LengthLimit* existing = of(edit)) {
        if (maxCharacters > 0)
            existing->m_max = maxCharacters;
        if (!label.isEmpty())
            existing->m_label = label;
        return existing;
    }
    if (maxCharacters <= 0)
        return nullptr;
    auto* limit = new LengthLimit(edit, maxCharacters, label);
    connect(edit, &QPlainTextEdit::textChanged, limit, &LengthLimit::memoChanged);
    return limit;
}

QString LengthLimit::LabelOf(const QWidget* box)
{
    if (!box)
        return {};
    // The combo box, not its line edit, is a label's buddy.
    const QWidget* named = box;
    // Buddies are searched first through the whole window, then form rows from the nearest parent
    // outwards.
    if (box->parentWidget() && qobject_cast<const QLineEdit*>(box) && box->parentWidget()->inherits("QComboBox"))
        named = box->parentWidget();
    if (const QWidget* top = named->window())
        for (const QLabel* l : top->findChildren<QLabel*>())
            if (l->buddy() == named)
                return l->text();
    for (const QWidget* p = named->parentWidget(); p; p = p->parentWidget())
        if (auto* form = qobject_cast<const QFormLayout*>(p->layout()))
            if (auto* l = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(named))))
                return l->text();
    return {};
}

void LengthLimit::lineEdited(const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(m_box.data());
    if (!edit || m_fixing)
        return;
    const int cut = CharacterCount(text) - m_max;
    if (cut <= 0)
        return;
    qsizetype position = 0;
    QString fitted = cutBefore(text, edit->cursorPosition(), cut, &position);
    // Fewer characters than the excess may stand before the cursor. With a limit of 5, 9
    // characters and the cursor at 2, only 2 go there, and the last 2 of the remaining 7 are
    // dropped from the end.
    if (CharacterCount(fitted) > m_max)
        fitted = LeftCharacters(fitted, m_max);
    m_fixing = true;
    edit->setText(fitted);
    // setText moves the cursor to the end, so the position is restored afterwards.
    edit->setCursorPosition(int(std::min(position, fitted.size())));
    m_fixing = false;
    tell(cut);
}

void LengthLimit::memoChanged()
{
    auto* memo = qobject_cast<QPlainTextEdit*>(m_box.data());
    if (!memo || m_fixing)
        return;
    const QString text = memo->toPlainText();
    const int cut = CharacterCount(text) - m_max;
    if (cut <= 0)
        return;
    const int cursorAt = memo->textCursor().position();
    qsizetype position = 0;
    QString fitted = cutBefore(text, cursorAt, cut, &position);
    if (CharacterCount(fitted) > m_max)
        fitted = LeftCharacters(fitted, m_max);
    // insertText emits textChanged, which calls memoChanged() again; the flag makes that inner
    // call return at once.
    m_fixing = true;
    // One edit block of the whole text, so that undo takes back the paste whole.
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    all.insertText(fitted);
    // textCursor() returns a copy, so the new position counts only once setTextCursor hands it
    // back.
    QTextCursor c = memo->textCursor();
    c.setPosition(int(std::min(position, fitted.size())));
    memo->setTextCursor(c);
    m_fixing = false;
    tell(cut);
}

void LengthLimit::tell(int cut)
{
    QString label = m_label.isEmpty() ? LabelOf(m_box) : m_label;
    // The full-width colon that closes a label is dropped. If nothing is left, the trimmed label
    // is used, and for a blank label a general wording.
    QString shown = ChineseOnly(label).remove(QChar(0xFF1A));
    if (shown.isEmpty())
        shown = label.trimmed().isEmpty() ? QStringLiteral("此项") : label.trimmed();
    m_lastMessage = QStringLiteral("“%1”最多 %2 个字符，超出的 %3 个字符已截去。").arg(shown).arg(m_max).arg(cut);
    // A hidden box gets no tip, but the message is still stored and sent through textCut.
    if (m_box && m_box->isVisible())
        QToolTip::showText(m_box->mapToGlobal(QPoint(0, m_box->height())), m_lastMessage, m_box);
    emit textCut(m_lastMessage);
}

} // namespace tarvex
