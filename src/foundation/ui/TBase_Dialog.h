#pragma once

#include <QDialog>

namespace tarvex {

// Base of the modal windows: centred on the screen, a CJK font, and the same
// close question as TBase_Form. Create it on the stack (or with new and
// Qt::WA_DeleteOnClose) so that it never outlives its exec().
class TBase_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit TBase_Dialog(QWidget* parent = nullptr);

    void reject() override;

protected:
    // Asked before the dialog closes without accepting (close box, Esc, reject());
    // false keeps it open.
    virtual bool canClose() { return true; }

    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

} // namespace tarvex
