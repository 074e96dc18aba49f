#pragma once

#include "foundation/records/EditSession.h"
#include "foundation/ui/dialogs/OwnMessageDialog.h"

namespace tarvex {

// The confirmation dialog asking whether to save a window's changes on close:
// "保存" (the default; Enter), "不保存", "取消" (Esc). Every answer loses nothing
// the user did not choose to drop.
class TForm_SaveQuestion : public OwnMessageDialog
{
    Q_OBJECT
public:
    explicit TForm_SaveQuestion(const QString& text, QWidget* parent = nullptr);
    SaveAnswer answer() const { return m_answer; }

    void accept() override; // Enter: the button with the focus, else 保存
    void reject() override;

private:
    void answerWith(SaveAnswer answer);
    SaveAnswer m_answer = SaveAnswer::Cancel;
};

// Shows that dialog (through DialogHook, recorded as the confirmation dialog).
SaveAnswer ConfirmSaveBox(const QString& text);

} // namespace tarvex
