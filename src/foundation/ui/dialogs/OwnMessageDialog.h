#pragma once

#include <QDialog>
#include <QStyle>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tarvex {

// Common frame of the two own dialogs: always on top, no system buttons,
// captioned "Tarvex", an icon, a kind label and the centred, wrapped text above
// a row of buttons. Enter accepts and Esc rejects whichever widget has the focus.
class OwnMessageDialog : public QDialog
{
    Q_OBJECT
public:
    OwnMessageDialog(QStyle::StandardPixmap icon, const QString& kindLabel, const QString& text,
                     QWidget* parent = nullptr);

protected:
    QPushButton* addButton(const QString& text, const QString& objectName);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);

    QHBoxLayout* m_buttons = nullptr;
};

} // namespace tarvex
