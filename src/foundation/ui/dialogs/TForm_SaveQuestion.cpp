/*
 * Asks whether to save, discard or cancel, and returns which. A dialog result tells only accepted
 * from rejected, so the answer is kept in a member that ConfirmSaveBox reads after exec().
 * Buttons, Enter and Esc all end in answerWith, which sets that member and closes the dialog.
 */
#include "foundation/ui/dialogs/TForm_SaveQuestion.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tarvex {

TForm_SaveQuestion::TForm_SaveQuestion(const QString& text, QWidget* parent)
    : OwnMessageDialog(QStyle::SP_MessageBoxQuestion, QStringLiteral("提示："), text, parent)
{
    setObjectName(QStringLiteral("TForm_SaveQuestion"));
    QPushButton* save = addButton(QStringLiteral("保存"), QStringLiteral("RzBt_Save"));
    QPushButton* discard = addButton(QStringLiteral("不保存"), QStringLiteral("RzBt_Discard"));
    QPushButton* cancel = addButton(QStringLiteral("取消"), QStringLiteral("RzBt_Cancel"));
    connect(save, &QPushButton::clicked, this, [this] { answerWith(SaveAnswer::Save); });
    connect(discard, &QPushButton::clicked, this, [this] { answerWith(SaveAnswer::Discard); });
    connect(cancel, &QPushButton::clicked, this, [this] { answerWith(SaveAnswer::Cancel); });
    save->setDefault(true);
    save->setFocus();
}

// The frame turns Enter into accept() even when a button has the focus, so the key is passed on to
// that button here: with the focus on "不保存", Enter discards rather than saves.
void TForm_SaveQuestion::accept()
{
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused && focused->parent() == this && focused->objectName() != QLatin1String("RzBt_Save"))
        focused->click();
    else
        answerWith(SaveAnswer::Save);
}

void TForm_SaveQuestion::reject()
{
    answerWith(SaveAnswer::Cancel);
}

void TForm_SaveQuestion::answerWith(SaveAnswer answer)
{
    // Stored before done() ends exec(). done() is used because accept() and reject() are
    // overridden here and would lead back into this method.
    m_answer = answer;
    done(answer == SaveAnswer::Cancel ? QDialog::Rejected : QDialog::Accepted);
}

SaveAnswer ConfirmSaveBox(const QString& text)
{
    int answer = QMessageBox::Cancel;
    if (!DialogHook::takeAnswer(QMessageBox::Cancel, &answer)) {
        TForm_SaveQuestion dialog(text, QApplication::activeWindow());
        dialog.exec();
        // Indexed by the value of SaveAnswer, so the list must stay in the order in which that
        // enum declares its values.
        static const int codes[] = {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel};
        answer = codes[int(dialog.answer())];
    }
    DialogHook::record(DialogKind::ConfirmBox, kAppCaption, text, answer);
    return SaveAnswerOf(answer);
}

} // namespace tarvex
