/*
 * Builds and runs the dialog for one movement line, either new or loaded from an existing one.
 * Both constructors call build() first, because it creates the date boxes and fills the m_boxes
 * table that the rest looks up by object name. The instrument reaches the dialog through
 * setInstrument(), which keeps its key in m_instrument and shows its details. confirm() then
 * checks the input, merges it into a copy of m_line and hands that to MovementStore; the dialog
 * closes when the line is written and stays open for another try otherwise.
 */
#include "movements/ui/TAdd_ChuRuKuJiLu_Form.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/ReadOnlyField.h"
#include "movements/MovementRules.h"
#include "movements/ui/TChoose_YiQiSheBei_Form.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

TAdd_ChuRuKuJiLu_Form::TAdd_ChuRuKuJiLu_Form(const QVariant& registrationId, QWidget* parent, QSqlDatabase db)
    : TBase_Dialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("TAdd_ChuRuKuJiLu_Form"));
    setWindowTitle(QStringLiteral("\"添加\"出入库设备"));
    // A new line starts with just its registration; confirm() adds the rest.
    m_line.registrationId = registrationId;
    build();
    // The take-out date is preset to today, while the return date is left as build() made it.
    m_takeOut->setDate(QDate::currentDate());
}

// m_line keeps the whole incoming line, so its line and registration IDs are still there when
// confirm() writes. The object name and title are not set here, unlike in the other constructor.
TAdd_ChuRuKuJiLu_Form::TAdd_ChuRuKuJiLu_Form(const MovementLine& line, QWidget* parent, QSqlDatabase db)
    : TBase_Dialog(parent), m_db(db), m_line(line)
{
    build();
    // If the instrument can't be read, m_instrument stays 0 and confirm() passes a null instrument
    // to CheckLine.
    setInstrument(line.instrument);
    m_takeOut->setValue(line.takeOut);
    m_returned->setValue(line.returned);
    m_boxes.value(QStringLiteral("Edit_LingYongWeiZhi"))->setText(line.takeOutText);
    m_boxes.value(QStringLiteral("Edit_GuiHuanWeiZhi"))->setText(line.returnText);
}

QLineEdit* TAdd_ChuRuKuJiLu_Form::addBox(const char* name, bool readOnly)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    SetFieldReadOnly(e, readOnly);
    if (readOnly) {
        // Tab skips the read-only boxes, but a click still focuses them so their text can be
        // selected and copied.
        e->setFocusPolicy(Qt::ClickFocus);
    } else {
        e->setMaxLength(200); // LingYongWeiZhi, GuiHuanWeiZhi
    }
    // The object name is the lookup key for box() and focusField(), so it has to be set before
    // this insert.
    m_boxes.insert(e->objectName(), e);
    return e;
}

QLineEdit* TAdd_ChuRuKuJiLu_Form::box(const QString& objectName) const
{
    // Gives null for an unknown name. Callers here use the result directly in several places, so
    // the names must match those passed to addBox() in build().
    return m_boxes.value(objectName);
}

void TAdd_ChuRuKuJiLu_Form::build()
{
    m_choose = new QPushButton(QStringLiteral("选择仪器名称"), this);
    m_choose->setObjectName(QStringLiteral("Bt_ChooseInstrument"));
    // Without this, the button would become the default one when focused and Enter would open the
    // picker instead of confirming.
    m_choose->setAutoDefault(false);
    connect(m_choose, &QPushButton::clicked, this, &TAdd_ChuRuKuJiLu_Form::chooseInstrument);

    auto* instrument = new QGroupBox(QStringLiteral("仪器设备"), this);
    auto* grid = new QGridLayout(instrument);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Each logical column takes two grid columns, label then field: col 1 puts its label in grid
    // column 2 and its field in 3. Adding a widget to the grid also makes the group box its
    // parent.
    const auto put = [&](int row, int col, const char* label, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(label), instrument);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };
    put(0, 0, "设备名称：", addBox("Edit_SheBeiMingCheng", true));
    // Takes the field cell of logical column 1 in row 0, which has no label of its own.
    grid->addWidget(m_choose, 0, 3);
    put(1, 0, "管理编号：", addBox("Edit_SheBeiBianHao", true));
    put(1, 1, "出厂编号：", addBox("Edit_ChuChangBianHao", true));
    put(2, 0, "型号规格：", addBox("Edit_XingHaoGuiGe", true));
    put(2, 1, "设备状态：", addBox("Edit_SheBeiZhuangTai", true));
    put(3, 0, "下次检定日期：", addBox("Edit_XiaCiJianDingRiQi", true));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* movement = new QGroupBox(QStringLiteral("出入库"), this);
    auto* form = new QGridLayout(movement);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    m_takeOut = new NullableDateEdit(movement);
    m_takeOut->setObjectName(QStringLiteral("DBDate_LingYongRiQi"));
    m_returned = new NullableDateEdit(movement);
    m_returned->setObjectName(QStringLiteral("DBDate_GuiHuanRiQi"));
    const auto putEdit = [&](int row, int col, const char* label, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(label), movement);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
    };
    putEdit(0, 0, "领用时间：", m_takeOut);
    putEdit(0, 1, "仪器状态：", addBox("Edit_LingYongWeiZhi", false));
    putEdit(1, 0, "返还时间：", m_returned);
    putEdit(1, 1, "入库状态：", addBox("Edit_GuiHuanWeiZhi", false));
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TAdd_ChuRuKuJiLu_Form::confirm);
    connect(cancel, &QPushButton::clicked, this, &TAdd_ChuRuKuJiLu_Form::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(instrument);
    layout->addWidget(movement);
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

// When the instrument isn't found it returns before changing anything, so the key and the boxes
// still describe the previous one.
bool TAdd_ChuRuKuJiLu_Form::setInstrument(int bianHao)
{
    MovementInstrument i;
    if (!MovementStore(m_db).readInstrument(bianHao, &i))
        return false;
    m_instrument = i.bianHao;
    box(QStringLiteral("Edit_ChuChangBianHao"))->setText(i.factoryNumber);
    box(QStringLiteral("Edit_SheBeiMingCheng"))->setText(i.name);
    box(QStringLiteral("Edit_XingHaoGuiGe"))->setText(i.model);
    box(QStringLiteral("Edit_SheBeiBianHao"))->setText(i.code);
    box(QStringLiteral("Edit_SheBeiZhuangTai"))->setText(i.state);
    // An instrument without a next calibration date clears the box, so the date of the one shown
    // before doesn't linger.
    box(QStringLiteral("Edit_XiaCiJianDingRiQi"))
        ->setText(i.nextCalibration.isValid() ? NullableDateEdit::format(i.nextCalibration.toDateTime().date())
                                              : QString());
    return true;
}

void TAdd_ChuRuKuJiLu_Form::chooseInstrument()
{
    // The condition tests whether a key came back, not its value. With no choice the current
    // instrument stays.
    if (const std::optional<int> chosen = TChoose_YiQiSheBei_Form::Choose(this, m_db))
        setInstrument(*chosen);
}

void TAdd_ChuRuKuJiLu_Form::focusField(const QString& field)
{
    // The date boxes aren't in m_boxes, so they are matched by column name first. Other columns
    // map by prefix: LingYongWeiZhi finds Edit_LingYongWeiZhi. A column without a box leaves the
    // focus where it is.
    if (field.compare(QLatin1String("LingYongRiQi"), Qt::CaseInsensitive) == 0)
        m_takeOut->setFocus();
    else if (field.compare(QLatin1String("GuiHuanRiQi"), Qt::CaseInsensitive) == 0)
        m_returned->setFocus();
    else if (QLineEdit* e = box(QStringLiteral("Edit_") + field))
        e->setFocus();
}

void TAdd_ChuRuKuJiLu_Form::confirm()
{
    // Typed dates must be confirmed before value() is read below. The test stops at the first box
    // that fails, so the second isn't asked in the same attempt.
    if (!m_takeOut->confirmInput() || !m_returned->confirmInput())
        return; // the box has said what is wrong with the typed date
    const QVariant takeOut = m_takeOut->value();
    const QVariant returned = m_returned->value();
    // An unset instrument (0) is passed as null rather than as key 0. The last argument supplies
    // this dialog's own wording for a missing instrument.
    if (const auto refusal = CheckLine(m_instrument > 0 ? QVariant(m_instrument) : QVariant(), takeOut, returned,
                                       MovementText::NoDialogInstrument)) {
        ShowWarning(refusal->message);
        // Date refusals go to their box; other refusals go to the choose button, since the
        // instrument boxes can't be typed in.
        if (refusal->field == QLatin1String("LingYongRiQi") || refusal->field == QLatin1String("GuiHuanRiQi"))
            focusField(refusal->field);
        else
            m_choose->setFocus();
        return;
    }
    // Works on a copy, so an attempt that isn't written leaves m_line as it was for the next one.
    MovementLine line = m_line;
    line.instrument = m_instrument;
    line.takeOut = takeOut;
    line.returned = returned;
    line.takeOutText = box(QStringLiteral("Edit_LingYongWeiZhi"))->text();
    line.returnText = box(QStringLiteral("Edit_GuiHuanWeiZhi"))->text();
    const LineWrite written = MovementStore(m_db).writeLine(line, CurrentSession().CurrentAccount);
    switch (written.outcome) {
    case LineWrite::Outcome::Written:
        // Set before accept(), so the caller can read lineId() as soon as the dialog ends.
        m_lineId = written.lineId;
        accept();
        return;
    case LineWrite::Outcome::AlreadyOut:
        ShowWarning(written.message);
        m_choose->setFocus();
        return;
    case LineWrite::Outcome::Refused:
        ShowWarning(written.message);
        focusField(written.field);
        return;
    case LineWrite::Outcome::Failed:
        // The detailed message goes to the log and the user sees the general save error. The
        // dialog stays open with the input intact.
        WriteLog(written.message);
        ShowSaveError();
        return;
    }
}

} // namespace tarvex
