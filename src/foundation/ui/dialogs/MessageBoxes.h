#pragma once

#include "foundation/records/EditSession.h"

#include <QMessageBox>
#include <QString>

namespace tarvex {

// Caption of every message box and own dialog.
inline const QString kAppCaption = QStringLiteral("Tarvex");

// Standard message boxes, captioned "Tarvex", parented to the active window.
// All go through DialogHook.
bool AskYesNo(const QString& text);
bool ConfirmDelete(const QString& name);
bool AskOkCancel(const QString& text); // warning icon, Cancel is the default

enum class YesNoCancel { Yes, No, Cancel };
// The "数据没有保存，保存数据？" kind of question; Cancel is the default and Esc answers it.
YesNoCancel AskYesNoCancel(const QString& text);

// The "数据已更改，是否保存？" question on closing a window with changes:
// "保存", "不保存", "取消"; Esc answers 取消, which keeps the window and its edits.
SaveAnswer AskSaveChanges(const QString& text);
// A test hook's answer to a save question: Yes/Ok/Save save, No/Discard discard, anything else cancels.
SaveAnswer SaveAnswerOf(int answer);

void ShowInfo(const QString& text);
void ShowWarning(const QString& text);
void ShowError(const QString& text);
void ShowSaveError();
void ShowDeleteError();
// Take the caption of the field's label ("登 录 名:"); only its Chinese characters are named.
void ShowRequired(const QString& label);
void ShowDuplicate(const QString& label);

// A one-button box with its own caption, e.g. the log failures captioned "提示".
void ShowNotice(QMessageBox::Icon icon, const QString& caption, const QString& text);

} // namespace tarvex
