#pragma once

#include <QWidget>

namespace tarvex {

// Base of most windows, as MDI child content or as a top-level window. Closing
// it destroys it (and the MDI sub-window holding it); shown as a top-level
// window it opens centred on the screen; its font is a CJK font.
class TBase_Form : public QWidget
{
    Q_OBJECT
public:
    explicit TBase_Form(QWidget* parent = nullptr);

    // Another account logged in ("重新登录") while the window was open: a window
    // that follows the account's rights reads them again. The host calls it.
    virtual void sessionChanged() {}

protected:
    // Asked before the window closes (the "data changed, save?" question);
    // false keeps it open.
    virtual bool canClose() { return true; }

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

} // namespace tarvex
