#pragma once

#include "foundation/ui/dialogs/OwnMessageDialog.h"

namespace tarvex {

// The confirmation dialog: "提示：", the text, "确定" and "取消" (the default
// button). Enter answers OK, Esc answers Cancel.
class TForm_MessageBox : public OwnMessageDialog
{
    Q_OBJECT
public:
    explicit TForm_MessageBox(const QString& text, QWidget* parent = nullptr);
};

// Shows the confirmation dialog (through DialogHook); true when answered OK.
bool ConfirmBox(const QString& text);

} // namespace tarvex
