#pragma once

#include <QWidget>

class QSplitter;

namespace tarvex {

class RegisterPanel;

// A register with a nested one (the accessories with their calibration
// records): the register's list above, the nested rows of its selected row
// below (each half of the tab's height).
class NestedRegisterPage : public QWidget
{
    Q_OBJECT
public:
    NestedRegisterPage(RegisterPanel* outer, RegisterPanel* nested, QWidget* parent = nullptr);
    RegisterPanel* outer() const { return m_outer; }
    RegisterPanel* nested() const { return m_nested; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the nested rows of the selected row; saves those being edited first.
    void follow(bool force);

    RegisterPanel* m_outer;
    RegisterPanel* m_nested;
    QSplitter* m_splitter;
};

} // namespace tarvex
