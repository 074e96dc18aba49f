/*
 * Holds the full-size picture in m_picture and derives each shown size from it, so repeated
 * zooming does not add up scaling losses. The scale is a whole number of tenths: zoomIn() and
 * zoomOut() move it by one and let showScaled() redraw, while actualSize() sets it back to 10 and
 * shows the picture unscaled. Printing also takes the held picture, whatever the zoom.
 * ShowPictureViewer() runs the form modally on the stack, so it is gone when the call returns.
 */
#include "ledger/ui/TViewPic_Form.h"

#include "foundation/ui/windows/WindowHelpers.h"
#include "ledger/PictureStore.h"
#include "ledger/ui/PicturePrinting.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvex {

TViewPic_Form::TViewPic_Form(const TPicInfoPack& request, QWidget* parent) : TBase_Dialog(parent)
{
    setObjectName(QStringLiteral("TViewPic_Form"));
    setWindowTitle(QStringLiteral("预览图片"));

    // The picture must be in memory before mode 2 removes its file. A null picture is not reported
    // here; it disables both print commands and leaves the view empty.
    m_picture = LoadPictureFile(request.FileName, nullptr).image;
    if (request.Mode == 2)
        QFile::remove(request.FileName);

    auto* zoomOutButton = MakeCommandButton(this, QStringLiteral("缩小"), "Bt_ZoomOut");
    auto* zoomInButton = MakeCommandButton(this, QStringLiteral("放大"), "Bt_ZoomIn");
    auto* actualButton = MakeCommandButton(this, QStringLiteral("等大"), "Bt_Actual");
    auto* printButton = MakeCommandButton(this, QStringLiteral("打印图片"), "Bt_Print");
    auto* closeButton = MakeCommandButton(this, QStringLiteral("关闭"), "Bt_Close");
    connect(zoomOutButton, &QPushButton::clicked, this, &TViewPic_Form::zoomOut);
    connect(zoomInButton, &QPushButton::clicked, this, &TViewPic_Form::zoomIn);
    connect(actualButton, &QPushButton::clicked, this, &TViewPic_Form::actualSize);
    connect(printButton, &QPushButton::clicked, this, &TViewPic_Form::print);
    connect(closeButton, &QPushButton::clicked, this, &TViewPic_Form::reject);
    printButton->setEnabled(!m_picture.isNull());

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(zoomOutButton);
    bar->addWidget(zoomInButton);
    bar->addWidget(actualButton);
    bar->addSpacing(12);
    bar->addWidget(printButton);
    bar->addStretch();
    bar->addWidget(closeButton);

    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("Image_Pic"));
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox_Pic"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_image);

    // The same print command on the picture's own menu.
    auto* printAction = new QAction(QStringLiteral("打印"), this);
    printAction->setObjectName(QStringLiteral("N_Print"));
    printAction->setEnabled(!m_picture.isNull());
    connect(printAction, &QAction::triggered, this, &TViewPic_Form::print);
    m_scroll->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_scroll->addAction(printAction);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    actualSize();

    // Large enough for the picture, within most of the screen.
    QSize wanted = m_picture.size() + QSize(40, 70);
    // A picture of 800 x 600 asks for 840 x 670, which fits in 85 % of a 1920 x 1040 work area
    // (1632 x 884) and stays as it is. A null picture asks for 40 x 70 and is raised to 480 x 360,
    // a minimum applied last so that it wins over the screen limit.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.85);
    resize(wanted.expandedTo(QSize(480, 360)));
}

QSize TViewPic_Form::shownSize() const
{
    const QPixmap pixmap = m_image->pixmap();
    return pixmap.isNull() ? QSize(0, 0) : pixmap.size();
}

void TViewPic_Form::zoomIn()
{
    m_tenths += 1;
    showScaled();
}

void TViewPic_Form::zoomOut()
{
    // The floor of 0 keeps the scale from going negative, so a single zoomIn() from there gives 1
    // again.
    m_tenths = std::max(0, m_tenths - 1);
    showScaled();
}

void TViewPic_Form::actualSize()
{
    m_tenths = 10;
    m_image->setPixmap(QPixmap::fromImage(m_picture));
    // The scroll area does not resize its widget by default, so the label has to take the pixmap's
    // size itself for the scroll bars to fit.
    m_image->adjustSize();
}

void TViewPic_Form::showScaled()
{
    const int w = ZoomedLength(m_picture.width(), m_tenths);
    const int h = ZoomedLength(m_picture.height(), m_tenths);
    // With a side of zero or a null picture there is nothing to scale. The label is emptied and
    // shrunk, so that the previous size does not stay on view.
    if (w <= 0 || h <= 0 || m_picture.isNull()) {
        m_image->setPixmap(QPixmap());
        m_image->resize(0, 0);
        return;
    }
    // Both sides have already been computed from the picture, so the aspect ratio is ignored here
    // to get exactly w x h.
    m_image->setPixmap(QPixmap::fromImage(m_picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_image->adjustSize();
}

void TViewPic_Form::print()
{
    PrintPicture(this, m_picture);
}

void ShowPictureViewer(QWidget* parent, const TPicInfoPack& request)
{
    TViewPic_Form form(request, parent);
    form.exec();
}

} // namespace tarvex
