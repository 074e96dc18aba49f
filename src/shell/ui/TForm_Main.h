#pragma once

#include <QMainWindow>

class QMdiArea;

namespace tarvex {

// The frame of the application: an MDI parent that holds every record window.
class TForm_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm_Main(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }

private:
    QMdiArea* m_mdi;
};

} // namespace tarvex
