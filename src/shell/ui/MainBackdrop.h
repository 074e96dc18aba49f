#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tarvex {

// The main window's background picture (ImageMain), stretched over the whole
// widget; without a picture it paints the program's own background.
class MainBackdrop : public QWidget
{
    Q_OBJECT
public:
    explicit MainBackdrop(QWidget* parent = nullptr);

    // A null image restores the program's own background.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QPixmap m_cache; // the picture at the widget's current size
};

} // namespace tarvex
