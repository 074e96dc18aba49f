/*
 * Shows the standard message boxes and turns the button pressed into a bool or an enum for the
 * caller. Nearly every call ends in runBox, which first asks DialogHook whether to go without a
 * box, otherwise shows one, and records text and answer in both cases. AskSaveChanges has buttons
 * of its own and so repeats the same take, show, record order itself. Answers travel as
 * QMessageBox button codes in an int, so that a hook's answer and a real click are read by the
 * same code.
 */
#include "foundation/ui/dialogs/MessageBoxes.h"

#include "foundation/base/TextUtils.h"
#include "foundation/database/Reconnect.h"
#include "foundation/ui/dialogs/DialogHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace tarvex {

namespace {

// An icon without a case of its own, NoIcon included, is recorded as a Question.
DialogKind kindOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning:
        return DialogKind::Warning;
    case QMessageBox::Information:
        return DialogKind::Information;
    case QMessageBox::Critical:
        return DialogKind::Error;
    default:
        return DialogKind::Question;
    }
}

// box.button() gives null for a button the box does not have, so one table serves every button
// set. A standard button missing from the table keeps Qt's own text.
void translateButtons(QMessageBox& box)
{
    static const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}, {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}};
    for (const auto& [which, text] : texts) {
        if (QAbstractButton* b = box.button(which))
            b->setText(QString::fromUtf8(text));
    }
}

int runBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton defaultButton, QMessageBox::StandardButton escapeButton)
{
    const DialogKind kind = kindOf(icon);
    // Only a lone Ok makes a notice, which needs no decision and keeps the preset answer Ok. Ok |
    // Cancel is a question and goes to takeAnswer.
    const bool notice = buttons == QMessageBox::Ok;
    int answer = QMessageBox::Ok;
    if (notice ? DialogHook::suppressNotice() : DialogHook::takeAnswer(escapeButton, &answer)) {
        DialogHook::record(kind, caption, text, answer);
        return answer;
    }

    // While one box says the server cannot be reached, what fails behind it
    // (a list refreshed, a second window's save) adds no second one.
    static bool lostShown = false;
    // Only notices can count as lost-connection boxes; a question with the same words is still
    // shown, because its caller waits for a real answer.
    const bool lost = notice && text.contains(LostConnectionText());
    if (lost && lostShown) {
        DialogHook::record(kind, caption, text, answer);
        return answer;
    }
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    translateButtons(box);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    // Set before exec(), whose nested event loop lets other code call runBox while this box is
    // open. Only the box that raised the flag lowers it: a second lost notice has already returned
    // above, and any other nested box has lost == false.
    lostShown = lostShown || lost;
    answer = box.exec();
    if (lost)
        lostShown = false;
    // Recorded once the box is closed, so a box opened and closed behind this one comes before it
    // in the record.
    DialogHook::record(kind, caption, text, answer);
    return answer;
}

void notice(QMessageBox::Icon icon, const QString& text)
{
    runBox(icon, kAppCaption, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace

// Yes is the default button, while Esc and the close box count as No.
bool AskYesNo(const QString& text)
{
    return DialogHook::isYes(runBox(QMessageBox::Question, kAppCaption, text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes, QMessageBox::No));
}

bool ConfirmDelete(const QString& name)
{
    return AskYesNo(QStringLiteral("真的要删除：") + name + QStringLiteral(" 吗？"));
}

// Cancel is both the default and the escape button, so neither Enter on the untouched box nor Esc
// lets the action go ahead.
bool AskOkCancel(const QString& text)
{
    return DialogHook::isYes(runBox(QMessageBox::Warning, kAppCaption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                    QMessageBox::Cancel, QMessageBox::Cancel));
}

YesNoCancel AskYesNoCancel(const QString& text)
{
    const int answer =
        runBox(QMessageBox::Question, kAppCaption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
               QMessageBox::Cancel, QMessageBox::Cancel);
    // No is picked out first, because isYes() gives only a bool and could not tell No from Cancel.
    if (answer == QMessageBox::No)
        return YesNoCancel::No;
    return DialogHook::isYes(answer) ? YesNoCancel::Yes : YesNoCancel::Cancel;
}

// Also reads the answers of ConfirmSaveBox. A code that is neither a discard nor a yes ends as
// Cancel, so an unexpected answer never drops edits.
SaveAnswer SaveAnswerOf(int answer)
{
    if (answer == QMessageBox::No || answer == QMessageBox::Discard)
        return SaveAnswer::Discard;
    return DialogHook::isYes(answer) ? SaveAnswer::Save : SaveAnswer::Cancel;
}

SaveAnswer AskSaveChanges(const QString& text)
{
    int answer = QMessageBox::Cancel;
    if (!DialogHook::takeAnswer(QMessageBox::Cancel, &answer)) {
        QMessageBox box(QMessageBox::Question, kAppCaption, text, QMessageBox::NoButton, QApplication::activeWindow());
        QAbstractButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
        QAbstractButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
        QAbstractButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(qobject_cast<QPushButton*>(save));
        box.setEscapeButton(cancel);
        box.exec();
        // Buttons added with a text and a role have no standard code that exec() could return, so
        // the clicked button is compared by pointer and given a code here. Esc counts as a click
        // on cancel, and anything else falls through to Cancel too.
        answer = box.clickedButton() == save      ? QMessageBox::Save
                 : box.clickedButton() == discard ? QMessageBox::Discard
                                                  : QMessageBox::Cancel;
    }
    DialogHook::record(DialogKind::Question, kAppCaption, text, answer);
    return SaveAnswerOf(answer);
}

void ShowInfo(const QString& text)
{
    notice(QMessageBox::Information, text);
}

void ShowWarning(const QString& text)
{
    notice(QMessageBox::Warning, text);
}

void ShowError(const QString& text)
{
    notice(QMessageBox::Critical, text);
}

void ShowSaveError()
{
    ShowError(QStringLiteral("保存出错！"));
}

void ShowDeleteError()
{
    ShowError(QStringLiteral("删除出错！"));
}

// The label appears twice in the sentence: "登 录 名:" is cut to "登录名" and gives "登录名不能为空，请输入登录名！".
void ShowRequired(const QString& label)
{
    const QString c = ChineseOnly(label);
    ShowWarning(c + QStringLiteral("不能为空，请输入") + c + QStringLiteral("！"));
}

void ShowDuplicate(const QString& label)
{
    ShowWarning(QStringLiteral("已有相同") + ChineseOnly(label) + QStringLiteral("，请重新输入！"));
}

// The caller chooses the caption here, but the text still passes the lost-connection check in
// runBox, so this notice too may be recorded without being shown.
void ShowNotice(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    runBox(icon, caption, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace tarvex
