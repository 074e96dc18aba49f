/*
 * Edits one number of days held in a settings table. The constructor reads the stored value into a
 * spin box and save() writes the shown one back. m_stored mirrors the row and stays empty while
 * there is none, which lets save() tell an unchanged value from one never written. The save button
 * and canClose() both go through save(), so a refused write ends in false on either path.
 */
#include "reminders/ui/TSys_WakenConfig_Form.h"

#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvex {

TSys_WakenConfig_Form::TSys_WakenConfig_Form(QWidget* parent, const QString& table)
    : TBase_Dialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("TSys_WakenConfig_Form"));
    setWindowTitle(QStringLiteral("提醒配置"));

    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("DBE_WakeDays"));
    m_days->setRange(0, 32767); // a small integer column
    m_days->setMinimumWidth(90);
    m_days->setAlignment(Qt::AlignRight);
    QString error;
    m_stored = ReadWakeDays(MainDatabase(), m_table, &error);
    if (!error.isEmpty())
        ShowError(error);
    m_days->setValue(m_stored.value_or(kDefaultWakeDays));

    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("RzBt_Save"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("RzBt_Cancel"));
    for (QPushButton* b : {m_save, m_cancel}) {
        // QDialog would otherwise let Enter in the spin box press one of the buttons.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &TSys_WakenConfig_Form::reject);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("提醒周期："), this));
    row->addWidget(m_days);
    row->addWidget(new QLabel(QStringLiteral("天"), this));
    row->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 16);
    layout->setSpacing(20);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_days->setFocus();
}

bool TSys_WakenConfig_Form::isModified() const
{
    // Without a row the default is the yardstick, so closing an untouched dialog asks nothing.
    return m_days->value() != m_stored.value_or(kDefaultWakeDays);
}

bool TSys_WakenConfig_Form::save()
{
    // Takes over digits still being typed, which value() might not yet show.
    m_days->interpretText();
    // Without a row even the unchanged default is written: that creates it.
    if (m_stored && !isModified())
        return true;
    QString error;
    if (!SaveWakeDays(MainDatabase(), m_table, m_days->value(), &error)) {
        ShowError(error);
        return false;
    }
    // From here isModified() is false, so canClose() will not ask about a value already written.
    m_stored = m_days->value();
    return true;
}

bool TSys_WakenConfig_Form::canClose()
{
    m_days->interpretText();
    if (!isModified())
        return true;
    switch (AskSaveChanges(QStringLiteral("数据已更改，是否保存？"))) {
    case SaveAnswer::Save:
        break;
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    return save();
}

} // namespace tarvex
