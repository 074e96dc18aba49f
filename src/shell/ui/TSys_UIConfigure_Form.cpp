/*
 * Edits the company name, the software name and the background picture, and stores the three
 * together. The constructor loads them into m_config. A new or cleared picture goes straight into
 * m_config, while the two texts stay in their editors until save() copies them out. Every edit
 * sets m_changed, and save() writes to the database only when that flag is set.
 * OpenInterfaceConfiguration() looks at the load error before showing the dialog, so settings that
 * could not be read are not offered for editing.
 */
#include "shell/ui/TSys_UIConfigure_Form.h"

#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "shell/ui/MainArt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {

constexpr QSize kPreviewSize(256, 144);

QPlainTextEdit* makeMemo(QWidget* parent, const QString& name, const QString& text, int lines)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    // Tab moves to the next field instead of putting a tab character into the name.
    edit->setTabChangesFocus(true);
    edit->setPlainText(text);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // Height for the given number of lines, plus the frame above and below and 10 pixels to spare:
    // 3 lines of 16 pixels with a 1-pixel frame give 48 + 2 + 10 = 60.
    edit->setFixedHeight(lines * lineHeight + 2 * edit->frameWidth() + 10);
    return edit;
}

QLabel* makeCaption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

} // namespace

TSys_UIConfigure_Form::TSys_UIConfigure_Form(QWidget* parent) : TBase_Dialog(parent)
{
    setObjectName(QStringLiteral("TSys_UIConfigure_Form"));
    setWindowTitle(QStringLiteral("用户界面配置"));
    // An empty m_loadError means success to the caller, so a failure that brings no message of its
    // own still gets a text here.
    if (!LoadUiConfig(MainDatabase(), &m_config, &m_loadError) && m_loadError.isEmpty())
        m_loadError = QStringLiteral("S_UIConfigure");

    m_company = makeMemo(this, QStringLiteral("Memo_CompanyName"), m_config.companyName, 3);
    m_soft = makeMemo(this, QStringLiteral("Memo_SoftName"), m_config.softName, 2);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Image_Preview"));
    m_preview->setFixedSize(kPreviewSize);
    m_preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_preview->setAlignment(Qt::AlignCenter);

    auto* choose = new QPushButton(QStringLiteral("选择图片…"), this);
    choose->setObjectName(QStringLiteral("Btn_ChoosePicture"));
    choose->setAutoDefault(false);
    m_clear = new QPushButton(QStringLiteral("清除图片"), this);
    m_clear->setObjectName(QStringLiteral("Btn_ClearPicture"));
    m_clear->setAutoDefault(false);
    auto* pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(choose);
    pictureButtons->addWidget(m_clear);
    pictureButtons->addStretch();
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_preview);
    pictureRow->addLayout(pictureButtons);
    pictureRow->addStretch();

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addWidget(makeCaption(this, QStringLiteral("单位名称：")), 0, 0);
    fields->addWidget(m_company, 0, 1);
    fields->addWidget(makeCaption(this, QStringLiteral("软件名称：")), 1, 0);
    fields->addWidget(m_soft, 1, 1);
    fields->addWidget(makeCaption(this, QStringLiteral("背景图片：")), 2, 0);
    fields->addLayout(pictureRow, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("Btn_Save"));
    save->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    // Connected only after makeMemo() has filled the editors; otherwise the loaded text itself
    // would set m_changed and a plain "保存" would write to the database.
    connect(m_company, &QPlainTextEdit::textChanged, this, [this] { limitLength(m_company, kCompanyNameMax); });
    connect(m_soft, &QPlainTextEdit::textChanged, this, [this] { limitLength(m_soft, kSoftNameMax); });
    connect(choose, &QPushButton::clicked, this, &TSys_UIConfigure_Form::choosePicture);
    connect(m_clear, &QPushButton::clicked, this, &TSys_UIConfigure_Form::clearPicture);
    connect(save, &QPushButton::clicked, this, &TSys_UIConfigure_Form::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showPicture();
}

// Runs after each change of a memo: notes the edit, then cuts the text to its first maxLength
// characters. With a limit of 5, "abcdefg" becomes "abcde"; a text of exactly 5 is left alone.
void TSys_UIConfigure_Form::limitLength(QPlainTextEdit* edit, int maxLength)
{
    m_changed = true;
    const QString text = edit->toPlainText();
    if (text.size() <= maxLength)
        return;
    // setPlainText() emits textChanged, which would call this method again from inside itself. It
    // also puts the cursor at the start, so the cursor is moved back to the end for further
    // typing.
    QSignalBlocker block(edit);
    edit->setPlainText(text.left(maxLength));
    edit->moveCursor(QTextCursor::End);
}

void TSys_UIConfigure_Form::showPicture()
{
    // Empty bytes and bytes that cannot be decoded both give a null image, so both lead to the
    // default background.
    const QImage picture = QImage::fromData(m_config.backgroundPicture);
    QPixmap shown(kPreviewSize);
    if (picture.isNull()) {
        // What the main window shows without a picture.
        QPainter p(&shown);
        PaintDefaultBackground(p, shown.rect());
    } else {
        // Fits the picture into the preview without distortion: 1920 × 1080 becomes 256 × 144,
        // while 1000 × 1000 becomes 144 × 144 and is centred by the label.
        shown = QPixmap::fromImage(picture.scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    m_preview->setPixmap(shown);
    m_preview->setToolTip(picture.isNull() ? QStringLiteral("未设置背景图片，使用默认背景")
                                           : QStringLiteral("%1 × %2").arg(picture.width()).arg(picture.height()));
    m_clear->setEnabled(!picture.isNull());
}

void TSys_UIConfigure_Form::choosePicture()
{
    const QString path = GetOpenFileName(this, QStringLiteral("选择背景图片"), {},
                                         QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a photo taken with the camera turned
    // appears upright. It has to be set before read().
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowWarning(QStringLiteral("无法读取该图片文件！"));
        return;
    }
    // The preview is decoded again from these encoded bytes, so it shows what save() will store
    // and not the file as it was read. An unreadable file returns before this point and leaves the
    // former picture in place.
    m_config.backgroundPicture = EncodeBackgroundPicture(image);
    m_changed = true;
    showPicture();
}

void TSys_UIConfigure_Form::clearPicture()
{
    m_config.backgroundPicture.clear();
    m_changed = true;
    showPicture();
}

void TSys_UIConfigure_Form::save()
{
    // Nothing typed: nothing to store, as with an unchanged row.
    if (m_changed) {
        // Works on a copy: when saving fails, m_config and m_changed stay as they were, the dialog
        // remains open and the user can try again.
        UiConfig edited = m_config;
        edited.companyName = m_company->toPlainText();
        edited.softName = m_soft->toPlainText();
        QString error;
        if (!SaveUiConfig(MainDatabase(), &edited, &error)) {
            ShowError(error);
            return;
        }
        m_config = edited;
        m_changed = false;
    }
    // Also reached when nothing was changed, so an accepted dialog does not prove that anything
    // was written.
    accept();
}

bool OpenInterfaceConfiguration(QWidget* parent)
{
    TSys_UIConfigure_Form dialog(parent);
    if (!dialog.loadError().isEmpty()) {
        ShowError(dialog.loadError());
        return false;
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarvex
