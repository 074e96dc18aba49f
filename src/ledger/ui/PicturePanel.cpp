/*
 * Shows the current instrument's picture in a scroll area and runs the menu commands that change,
 * copy, enlarge or print it. The picture and its pending change live in an InstrumentPicture; the
 * panel passes every change to it and then redraws through showPicture, which also refreshes the
 * menu. Loading is put off until the panel is visible, either when the instrument is set or when a
 * show event arrives. Saving goes through writePending inside the caller's transaction, and the
 * written change is confirmed from the event loop after that transaction has ended.
 */
#include "ledger/ui/PicturePanel.h"

#include "foundation/base/AppPaths.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "ledger/PictureStore.h"
#include "ledger/ui/PicturePrinting.h"
#include "ledger/ui/TViewPic_Form.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// The empty picture area.
constexpr int kEmptySide = 50;

const QString kImportFilter = QStringLiteral("All (*.jpg *.bmp);;JPEG Image File (*.jpg);;Bitmaps (*.bmp)");

} // namespace

// Holds the widgets, the actions and the picture state. The helpers need q for visibility checks
// and as the context of timers, which ties pending callbacks to the panel's lifetime.
struct PicturePanel::Private
{
    Private(PicturePanel* owner, const QSqlDatabase& database) : q(owner), db(database), picture(database) {}

    void loadIfNeeded();
    void showPicture();
    void updateActions();
    void confirmWhenSettled();

    PicturePanel* q;
    QSqlDatabase db;
    InstrumentPicture picture;
    // Starts false, so the menu stays off until setEditable(true) is called.
    bool editable = false;
    QScrollArea* scroll = nullptr;
    QLabel* image = nullptr;
    QMenu* menu = nullptr;
    QAction* importAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* zoomAction = nullptr;
    QAction* printAction = nullptr;
    QObject* showWatcher = nullptr;
};

namespace {

// Loads the picture the first time the page is seen for an instrument.
class ShowWatcher : public QObject
{
public:
    // The parent is also the watched widget: eventFilter compares the two, so the filter has to be
    // installed on that same object.
    ShowWatcher(QObject* parent, std::function<void()> onShow) : QObject(parent), m_onShow(std::move(onShow)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            m_onShow();
        // Returning false lets the panel handle the event as usual.
        return false;
    }

private:
    std::function<void()> m_onShow;
};

QAction* menuAction(QMenu* menu, const QString& caption, const char* name)
{
    auto* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

bool clipboardHasPicture()
{
    // The platform may offer no clipboard data at all, hence the null check before hasImage.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasImage();
}

} // namespace

PicturePanel::PicturePanel(QSqlDatabase db, QWidget* parent) : QWidget(parent), d(new Private(this, db))
{
    setObjectName(QStringLiteral("PicturePanel"));
    d->image = new QLabel;
    d->image->setObjectName(QStringLiteral("Image_Pic"));
    d->image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->image->resize(kEmptySide, kEmptySide);
    d->scroll = new QScrollArea(this);
    d->scroll->setObjectName(QStringLiteral("ScrollBox_Pic"));
    d->scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label. It is not told to resize its widget, so the
    // label's own size decides when scroll bars appear.
    d->scroll->setWidget(d->image);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->scroll);

    d->menu = new QMenu(this);
    d->menu->setObjectName(QStringLiteral("PopupMenu_Pic"));
    d->importAction = menuAction(d->menu, QStringLiteral("导入图片"), "N_ImportPic");
    d->copyAction = menuAction(d->menu, QStringLiteral("复制图片"), "N_CopyPic");
    d->pasteAction = menuAction(d->menu, QStringLiteral("粘贴图片"), "N_PastePic");
    d->deleteAction = menuAction(d->menu, QStringLiteral("删除图片"), "N_DeletePic");
    d->menu->addSeparator();
    d->zoomAction = menuAction(d->menu, QStringLiteral("放大图片"), "N_ZoomPic");
    d->printAction = menuAction(d->menu, QStringLiteral("打印图片"), "N_PrintPic");

    // Fetches the image at the time of the call, so the actions work on the picture shown then and
    // not on the one present at construction.
    const auto shown = [this] { return d->picture.shown().image; };
    connect(d->importAction, &QAction::triggered, this, [this] {
        const QString path = GetOpenFileName(this, QStringLiteral("导入图片"), QString(), kImportFilter);
        if (path.isEmpty())
            return;
        QString error;
        // A failure with an empty error text ends quietly; only a failure with a text is reported
        // to the user.
        if (!d->picture.importFile(path, &error)) {
            if (!error.isEmpty())
                ShowError(error);
            return;
        }
        d->showPicture();
    });
    connect(d->copyAction, &QAction::triggered, this, [shown] {
        if (!shown().isNull())
            QGuiApplication::clipboard()->setImage(shown());
    });
    connect(d->pasteAction, &QAction::triggered, this, [this] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QImage image;
        QByteArray jpeg;
        // Both forms are collected when the clipboard has them: the decoded image and the original
        // JPEG bytes. Either may stay empty, and paste() decides on the outcome.
        if (mime && mime->hasImage())
            image = qvariant_cast<QImage>(mime->imageData());
        if (mime && mime->hasFormat(QStringLiteral("image/jpeg")))
            jpeg = mime->data(QStringLiteral("image/jpeg"));
        QString error;
        if (!d->picture.paste(image, jpeg, &error)) {
            if (!error.isEmpty())
                ShowWarning(error);
            return;
        }
        d->showPicture();
    });
    connect(d->deleteAction, &QAction::triggered, this, [this] {
        d->picture.remove();
        d->showPicture();
    });
    connect(d->zoomAction, &QAction::triggered, this, [this] {
        // The viewer takes a file path, so the picture is first written to a temporary file. The
        // same file name is used each time, and Truncate drops the previous content.
        const QByteArray jpeg = PictureAsJpeg(d->picture.shown());
        if (jpeg.isEmpty())
            return;
        const QString path = AppFilePath(QString::fromLatin1(kPictureTempFileName));
        QFile file(path);
        // A short write counts as a failure too, so the viewer is not opened on a cut-off picture.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(jpeg) != jpeg.size()) {
            WriteLog(QStringLiteral("%1: %2").arg(path, file.errorString()));
            return;
        }
        // Closing flushes the bytes before the viewer gets the path.
        file.close();
        ShowPictureViewer(this, {0, path, 2});
    });
    connect(d->printAction, &QAction::triggered, this, [this, shown] { PrintPicture(this, shown()); });

    setContextMenuPolicy(Qt::PreventContextMenu);
    // Qt emits this signal only under CustomContextMenu, which setEditable switches on, so a
    // read-only panel never gets here.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        d->updateActions();
        d->menu->popup(mapToGlobal(pos));
    });
    connect(d->menu, &QMenu::aboutToShow, this, [this] { d->updateActions(); });
    // Keeps the paste action in step with the clipboard, even when another program changes it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { d->updateActions(); });

    d->showWatcher = new ShowWatcher(this, [this] { d->loadIfNeeded(); });
    installEventFilter(d->showWatcher);
    // Must come after the actions are created, because showPicture ends in updateActions, which
    // uses each of them.
    d->showPicture();
}

PicturePanel::~PicturePanel()
{
    // The clipboard outlives the panel, and its handler uses d. Both it and the event filter are
    // detached before d is deleted, since the QWidget base is torn down only afterwards.
    QGuiApplication::clipboard()->disconnect(this);
    removeEventFilter(d->showWatcher);
    delete d;
}

void PicturePanel::setEditable(bool editable)
{
    d->editable = editable;
    // PreventContextMenu also keeps the right click from being passed on to the parent widget.
    setContextMenuPolicy(editable ? Qt::CustomContextMenu : Qt::PreventContextMenu);
    d->updateActions();
}

void PicturePanel::setInstrument(const QVariant& bianHao)
{
    d->picture.setInstrument(bianHao);
    // Redraws at once, so the previous instrument's picture does not linger; loadIfNeeded then
    // reads the stored one if the panel is visible, otherwise the next show event does.
    d->showPicture();
    d->loadIfNeeded();
}

void PicturePanel::setNewInstrument()
{
    d->picture.setNewInstrument();
    d->showPicture();
}

void PicturePanel::setNewInstrumentKey(const QVariant& bianHao)
{
    d->picture.setNewInstrumentKey(bianHao);
}

bool PicturePanel::hasPendingChange() const
{
    return d->picture.hasPendingChange();
}

bool PicturePanel::writePending(QString* error)
{
    if (!d->picture.writePending(error))
        return false;
    // A successful write is not final yet, because the caller may still roll back.
    d->confirmWhenSettled();
    return true;
}

void PicturePanel::discardPending()
{
    d->picture.discardPending();
    d->showPicture();
    d->loadIfNeeded();
}

void PicturePanel::Private::loadIfNeeded()
{
    // Does nothing while hidden or already loaded, so repeated calls from setInstrument,
    // discardPending and the show event are harmless.
    if (!q->isVisible() || picture.isLoaded())
        return;
    QString error;
    // A failed load is only logged; the display is refreshed either way.
    if (!picture.load(&error))
        WriteLog(error);
    showPicture();
}

void PicturePanel::Private::showPicture()
{
    const QImage& shown = picture.shown().image;
    if (shown.isNull()) {
        image->setPixmap(QPixmap());
        // Without a picture the label shrinks back to 50 by 50, which also removes scroll bars
        // left by a larger one.
        image->resize(kEmptySide, kEmptySide);
    } else {
        image->setPixmap(QPixmap::fromImage(shown));
        image->resize(shown.size());
    }
    updateActions();
}

// The caller's transaction may still fail after the picture was written; once
// it has ended, a change that did not reach the database is pending again.
void PicturePanel::Private::confirmWhenSettled()
{
    if (!picture.awaitsConfirmation())
        return;
    // The zero delay lets the caller's save return to the event loop first. If the transaction is
    // still open then, the check is repeated every 50 ms.
    QTimer::singleShot(0, q, [this] {
        if (Transaction::inTransaction(db)) {
            QTimer::singleShot(50, q, [this] { confirmWhenSettled(); });
            return;
        }
        picture.confirmWritten();
        updateActions();
    });
}

void PicturePanel::Private::updateActions()
{
    const bool instrument = picture.canChange();
    const bool shown = !picture.shown().isNull();
    // Importing and pasting need an instrument that can be changed, while the other commands need
    // a picture on show; all of them need editing rights.
    importAction->setEnabled(editable && instrument);
    pasteAction->setEnabled(editable && instrument && clipboardHasPicture());
    deleteAction->setEnabled(editable && shown);
    for (QAction* action : {copyAction, zoomAction, printAction})
        action->setEnabled(editable && shown);
}

} // namespace tarvex
