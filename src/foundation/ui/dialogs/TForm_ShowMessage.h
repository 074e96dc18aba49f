#pragma once

#include "foundation/ui/dialogs/OwnMessageDialog.h"

namespace tarvex {

// The information dialog: "信息：" for kind 1, "错误：" for any other kind, the
// text and one button "确定"; Enter closes it.
class TForm_ShowMessage : public OwnMessageDialog
{
    Q_OBJECT
public:
    TForm_ShowMessage(int kind, const QString& text, QWidget* parent = nullptr);

    static QString kindLabel(int kind);
};

// Shows the information dialog (through DialogHook).
void MessageDialog(int kind, const QString& text);

} // namespace tarvex
