#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"

#include <QImage>
#include <QString>

class QLabel;
class QScrollArea;

namespace tarvex {

// The picture viewer's request.
struct TPicInfoPack
{
    int Key = 0;      // a record key, not used by the viewer
    QString FileName; // the picture file
    int Mode = 2;     // 2: the file is deleted once it is read
};

// "预览图片": one picture with zoom and print, modal and made for one use.
class TViewPic_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TViewPic_Form(const TPicInfoPack& request, QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    // The scale in tenths (10 = 1.0) and the size of what is shown.
    int scaleTenths() const { return m_tenths; }
    QSize shownSize() const;

public slots:
    void zoomIn();
    void zoomOut();
    void actualSize();
    void print();

private:
    void showScaled();

    QImage m_picture;
    int m_tenths = 10;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_image = nullptr;
};

// Opens the viewer on the request and waits until it is closed.
void ShowPictureViewer(QWidget* parent, const TPicInfoPack& request);

} // namespace tarvex
