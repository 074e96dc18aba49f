/*
 * Registers catalog screens for the picture page, the picture viewer and the calibration file
 * windows, and draws the sample picture they use. The makers prepare their own data: they store a
 * picture or a few files for the first instrument when it has none, or write the viewer's
 * temporary file, and then build the window. Because existing data is checked first, opening a
 * stored-data screen again does not pile up copies. The drawn dial gauge serves as database
 * picture, viewer file and sample JPEG attachment alike.
 */
#include "ledger/ui/PictureScreens.h"

#include "access/Session.h"
#include "documents/StoredFiles.h"
#include "foundation/base/AppPaths.h"
#include "foundation/database/Database.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "ledger/PictureStore.h"
#include "ledger/ui/PicturePanel.h"
#include "ledger/ui/TAdd_JianDingRiQiFile_Form.h"
#include "ledger/ui/TJiChu_JianDingRiQi_File_Form.h"
#include "ledger/ui/TViewPic_Form.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace tarvex {

namespace {

// Fills a Screen from the arguments. A default QSize is invalid, so leaving out the size keeps the
// one Screen starts with.
void add(const QString& name, std::function<QWidget*()> make, QSize size = {},
         std::function<void(QWidget*)> prepare = {})
{
    Screen screen;
    screen.name = name;
    screen.make = std::move(make);
    if (size.isValid())
        screen.size = size;
    screen.prepare = std::move(prepare);
    AddScreen(screen);
}

QVariant firstInstrument()
{
    // MIN over an empty table gives NULL, which the callers have to expect.
    return ScalarValue(MainDatabase(), QStringLiteral("SELECT MIN(BianHao) FROM D_YiQiSheBei"));
}

// The demo instrument gets the drawn picture once.
QVariant instrumentWithPicture()
{
    const QVariant key = firstInstrument();
    if (key.isNull())
        return key;
    QByteArray bytes;
    QString ext;
    // Writes only after a successful read that found no picture, so neither an existing picture
    // nor one that could not be read is overwritten.
    if (ReadInstrumentPicture(MainDatabase(), key, &bytes, &ext, nullptr) && bytes.isEmpty())
        WriteInstrumentPicture(MainDatabase(), key, EncodeJpeg(DemoInstrumentPicture()), nullptr);
    return key;
}

// The latest calibration record of the demo instrument, with a few files.
int calibrationWithFiles()
{
    const QSqlDatabase db = MainDatabase();
    // The highest key counts as the latest record; without any record the NULL turns into 0.
    const int key = ScalarValue(db, QStringLiteral("SELECT MAX(BianHao) FROM C_JianDingRiQi WHERE SBBH = :s"),
                                {{QStringLiteral(":s"), firstInstrument()}})
                        .toInt();
    QList<StoredFileItem> files;
    // Leaves at once if the files cannot be listed or some are already there, which keeps the
    // samples from being added twice.
    if (!ListStoredFiles(db, CalibrationFileTable(), key, &files, nullptr) || !files.isEmpty())
        return key;
    const QString folder = AppFilePath(QStringLiteral("demo-files"));
    QDir().mkpath(folder);
    struct Demo
    {
        const char* file;
        const char* name;
    };
    // The first name is the plain ASCII one on disk, the second the title stored with the file.
    const Demo demos[] = {{"cert.jpg", "检定证书扫描件.jpg"},
                          {"report.doc", "检定报告.doc"},
                          {"data.xls", "原始记录.xls"},
                          {"label.gif", "检定标识.gif"},
                          {"notes.txt", "送检说明.txt"}};
    const QString account = CurrentSession().CurrentAccount;
    for (const Demo& d : demos) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(d.file);
        QFile file(path);
        // The .jpg sample gets a real JPEG so that it can be shown as a picture; the others hold
        // just the word "demo".
        if (file.open(QIODevice::WriteOnly))
            file.write(path.endsWith(QLatin1String(".jpg")) ? EncodeJpeg(DemoInstrumentPicture()) : QByteArray("demo"));
        // Closed before its path is passed on, so the content is completely on disk.
        file.close();
        AddStoredFile(db, CalibrationFileTable(), key, path, QString::fromUtf8(d.name),
                      account.isEmpty() ? QStringLiteral("Admin") : account, nullptr);
    }
    return key;
}

} // namespace

QImage DemoInstrumentPicture()
{
    // A new QImage has undefined pixels; the gradient fill below covers the whole area before
    // anything else is drawn.
    QImage image(360, 310, QImage::Format_RGB32);
    QLinearGradient back(0, 0, 0, image.height());
    back.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
    back.setColorAt(1, QColor(0xd9, 0xde, 0xe4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), back);

    const QPointF c(180, 128);
    const qreal r = 98;
    // Stem and plunger of a dial gauge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa3, 0xad));
    // All parts are placed relative to the centre c and radius r. The stem runs from y = 128 + 98
    // - 4 = 222 to 272, the plunger from 270 to 292, and the tip ends at 300, inside the 310 pixel
    // height.
    p.drawRoundedRect(QRectF(c.x() - 9, c.y() + r - 4, 18, 50), 3, 3);
    p.setBrush(QColor(0x6c, 0x75, 0x7f));
    p.drawRect(QRectF(c.x() - 3, c.y() + r + 44, 6, 22));
    p.drawEllipse(QPointF(c.x(), c.y() + r + 68), 6, 6);
    p.setBrush(QColor(0x9a, 0xa3, 0xad));
    p.drawRoundedRect(QRectF(c.x() - 7, c.y() - r - 22, 14, 26), 3, 3);
    // Bezel and face.
    QRadialGradient bezel(c, r + 12, c - QPointF(30, 30));
    // The gradient's focal point lies 30 pixels up and left of the centre, so the bezel looks lit
    // from that side.
    bezel.setColorAt(0, QColor(0xe8, 0xeb, 0xee));
    bezel.setColorAt(1, QColor(0x5d, 0x66, 0x70));
    p.setBrush(bezel);
    p.drawEllipse(c, r + 12, r + 12);
    // The white face is drawn over the bezel and leaves a ring 12 pixels wide.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x40, 0x46, 0x4d), 1.5));
    p.drawEllipse(c, r, r);
    // Graduations: 100 divisions, every tenth long and numbered.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < 100; ++i) {
        // Each division is 3.6 degrees. Subtracting 90 puts division 0 at the top, and as y grows
        // downwards the angles run clockwise: division 25 gives 0 degrees, the right-hand side.
        const qreal a = qDegreesToRadians(i * 3.6 - 90);
        // With r = 98 the marks start at radius 82, 87 or 91 and all end at 96, so tens are
        // longest and fives come next.
        const qreal inner = i % 10 == 0 ? r - 16 : (i % 5 == 0 ? r - 11 : r - 7);
        p.setPen(QPen(QColor(0x20, 0x24, 0x28), i % 10 == 0 ? 1.8 : 1));
        p.drawLine(QPointF(c.x() + inner * qCos(a), c.y() + inner * qSin(a)),
                   QPointF(c.x() + (r - 2) * qCos(a), c.y() + (r - 2) * qSin(a)));
        if (i % 10 == 0) {
            const qreal t = r - 28;
            const QPointF at(c.x() + t * qCos(a), c.y() + t * qSin(a));
            // The numbers rise to 50 and then fall again: division 60 is labelled 40 and division
            // 90 is labelled 10.
            p.drawText(QRectF(at.x() - 12, at.y() - 8, 24, 16), Qt::AlignCenter,
                       QString::number(i <= 50 ? i : 100 - i));
        }
    }
    p.setPen(QColor(0x50, 0x58, 0x60));
    font.setPixelSize(10);
    p.setFont(font);
    p.drawText(QRectF(c.x() - 40, c.y() + 22, 80, 14), Qt::AlignCenter, QStringLiteral("0.01 mm"));
    // Pointer.
    const qreal a = qDegreesToRadians(37 * 3.6 - 90);
    // The pointer stands at division 37, which is 133.2 - 90 = 43.2 degrees. It reaches from 18
    // pixels behind the centre to radius 86.
    p.setPen(QPen(QColor(0xc0, 0x1c, 0x28), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 18 * qCos(a), c.y() - 18 * qSin(a)),
               QPointF(c.x() + (r - 12) * qCos(a), c.y() + (r - 12) * qSin(a)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x34, 0x38));
    // Drawn last, so the hub covers the pointer at the pivot.
    p.drawEllipse(c, 6, 6);
    return image;
}

void RegisterPictureScreens()
{
    add(
        QStringLiteral("ledger-picture"),
        [] {
            auto* panel = new PicturePanel(MainDatabase());
            panel->setEditable(true);
            // The picture is stored before the panel is told its instrument, so the panel's load
            // can find it.
            panel->setInstrument(instrumentWithPicture());
            return static_cast<QWidget*>(panel);
        },
        QSize(760, 360));
    add(QStringLiteral("picture-viewer"), [] {
        // The same temporary file the picture page's enlarge command uses.
        const QString path = AppFilePath(QString::fromLatin1(kPictureTempFileName));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(EncodeJpeg(DemoInstrumentPicture()));
        file.close();
        return static_cast<QWidget*>(new TViewPic_Form({0, path, 2}));
    });
    add(QStringLiteral("picture-viewer-zoomed"), [] {
        const QString path = AppFilePath(QString::fromLatin1(kPictureTempFileName));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(EncodeJpeg(DemoInstrumentPicture()));
        file.close();
        auto* form = new TViewPic_Form({0, path, 2});
        // Five zoom steps make the enlarged state visible without user input.
        for (int i = 0; i < 5; ++i)
            form->zoomIn();
        return static_cast<QWidget*>(form);
    });
    add(QStringLiteral("calibration-files"), [] {
        auto* form = new TJiChu_JianDingRiQi_File_Form(calibrationWithFiles());
        form->fileList()->setCurrentRow(0);
        return static_cast<QWidget*>(form);
    });
    add(QStringLiteral("calibration-file-add"), [] {
        auto* form = new TAdd_JianDingRiQiFile_Form(calibrationWithFiles());
        // The fields are found by object name and skipped if absent; the path is one of the files
        // calibrationWithFiles writes.
        if (auto* path = form->findChild<QLineEdit*>(QStringLiteral("Edit_FilePath")))
            path->setText(QDir::toNativeSeparators(AppFilePath(QStringLiteral("demo-files/report.doc"))));
        if (auto* name = form->findChild<QLineEdit*>(QStringLiteral("Edit_FileName")))
            name->setText(QStringLiteral("检定报告.doc"));
        return static_cast<QWidget*>(form);
    });
}

} // namespace tarvex
