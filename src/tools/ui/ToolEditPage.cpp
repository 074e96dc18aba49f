#include "tools/ui/ToolEditPage.h"

#include "basicdata/Pickers.h"
#include "basicdata/ui/PickerForms.h"
#include "foundation/ui/fields/FieldBinder.h"
#include "foundation/ui/fields/NameDropDown.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/NumberBinder.h"
#include "foundation/ui/fields/ReadOnlyField.h"
#include "tools/ui/KeyDropDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace tarvex {

namespace {

enum class Entry { Text, Key, Name, Date, ReadOnlyDate, Money, Integer, Check };

struct FieldDef
{
    const char* field;
    const char* caption;
    Entry entry;
    const char* table = nullptr; // drop-downs: the dictionary, its key and its name column
    const char* key = nullptr;
    const char* name = nullptr;
    bool deleteEmpties = false;
};

constexpr int kColumns = 4;

// The page's fields in reading order, four to a row.
const std::vector<FieldDef>& fieldDefs()
{
    static const std::vector<FieldDef> defs = {
        {"ChuChangBianHao", "出厂编号", Entry::Text},
        {"WuZhiBianHao", "设备编码", Entry::Text},
        {"WuZhiMingCheng", "设备名称", Entry::Key, "J_WuZhiMingCheng", "BianHao", "WuZhiMingCheng", true},
        {"XingHaoGuiGe", "型号规格", Entry::Text},
        {"DengJiJingDu", "精度等级", Entry::Text},
        {"ZhuangTai", "设备状态", Entry::Key, "J_WuZhiZhuangTai", "BianHao", "WuZhiZhuangTai"},
        {"DanJia", "单 价(元)", Entry::Money},
        {"GouRuRiQi", "购入日期", Entry::Date},
        {"YouXiaoQi", "有 效 期", Entry::Date},
        {"ShiYongYiQi", "设备品牌", Entry::Text},
        {"ShiYongBuMen", "使用部门", Entry::Key, "J_ShiYongBuMen", "BuMenBianHao", "BuMenMingCheng", true},
        {"ShengChanChangJia", "生产厂家", Entry::Text},
        {"JianDingZhouQi", "检定周期(月)", Entry::Integer},
        {"JianDingRiQi", "检定日期", Entry::Date},
        {"XiaCiJianDingRiQi", "下次检定日期", Entry::ReadOnlyDate},
        {"JianDingBuMen", "检定单位", Entry::Key, "J_JianDingDanWei", "BianHao", "MingCheng", true},
        {"BaoGuanRen", "保 管 人", Entry::Text},
        {"JieYongRen", "借 用 人", Entry::Name, "J_JieYongRen", "BianHao", "FangZhiDiDian"},
        {"JieYongRiQi", "借用日期", Entry::Date},
        {"FangZhiDiDian_ID", "所处位置", Entry::Key, "J_FangZhiDiDian", "BianHao", "FangZhiDiDian", true},
        {"JiLiang", "计量", Entry::Check},
        {"IsNoInfoCar", "有信息卡", Entry::Check},
    };
    return defs;
}

QString l1(const char* s)
{
    return QString::fromLatin1(s);
}

} // namespace

ToolEditPage::ToolEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_rs(rs), m_db(std::move(db)), m_binder(new FieldBinder(rs, this)),
      m_numbers(new NumberBinder(rs, this))
{
    setObjectName(QStringLiteral("TabSheet_Input"));
    build();
    connect(m_rs, &RecordSet::currentValuesChanged, this, &ToolEditPage::showValues);
    connect(m_rs, &QAbstractItemModel::modelReset, this, &ToolEditPage::showValues);
    reloadDropDowns();
}

QStringList ToolEditPage::DropDownTables()
{
    QStringList tables;
    for (const FieldDef& d : fieldDefs())
        if (d.table)
            tables << l1(d.table);
    return tables;
}

void ToolEditPage::build()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int c = 0; c < kColumns; ++c) {
        grid->setColumnStretch(2 * c + 1, 1);
        grid->setColumnMinimumWidth(2 * c + 1, 130);
    }
    int slot = 0;
    auto* checks = new QWidget(this);
    auto* checkRow = new QHBoxLayout(checks);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->setSpacing(16);
    for (const FieldDef& d : fieldDefs()) {
        const QString field = l1(d.field);
        QWidget* box = nullptr;
        QWidget* input = nullptr;
        switch (d.entry) {
        case Entry::Text: {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("DBEdit_") + field);
            m_binder->bind(edit, field);
            box = input = edit;
            break;
        }
        case Entry::Key:
        case Entry::Name: {
            auto* combo = new QComboBox(this);
            combo->setObjectName(QStringLiteral("DBCB_") + field);
            combo->setMaxVisibleItems(20);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(8);
            m_combos.insert(field.toLower(), combo);
            if (d.entry == Entry::Key) {
                auto* keyed = new KeyDropDown(combo, m_db, l1(d.table), l1(d.key), l1(d.name));
                keyed->setDeleteEmpties(d.deleteEmpties);
                connect(keyed, &KeyDropDown::reloaded, m_binder, &FieldBinder::refresh);
                m_keyed << keyed;
                m_binder->bind(combo, field, FieldBinder::Mode::ComboData);
            } else {
                // Borrowers are stored by name; a name not in the dictionary may be typed.
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                m_named << new NameDropDown(combo, m_db, l1(d.table), l1(d.name), l1(d.key));
                m_binder->bind(combo, field);
            }
            box = input = combo;
            const bool namePicker = field == QLatin1String("WuZhiMingCheng");
            if (namePicker || field == QLatin1String("JianDingBuMen")) {
                auto* holder = new QWidget(this);
                auto* h = new QHBoxLayout(holder);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(2);
                auto* button = new QToolButton(holder);
                button->setObjectName(QStringLiteral("Bt_") + field);
                const QString caption =
                    PickerOf(namePicker ? PickerKind::WuZhiMingCheng : PickerKind::JianDingDanWei).caption;
                button->setText(QStringLiteral("…"));
                button->setToolTip(caption);
                button->setAccessibleName(caption);
                button->setFocusPolicy(Qt::NoFocus);
                h->addWidget(combo, 1);
                h->addWidget(button);
                m_pickers << button;
                connect(button, &QToolButton::clicked, this,
                        namePicker ? &ToolEditPage::pickName : &ToolEditPage::pickUnit);
                box = holder;
            }
            break;
        }
        case Entry::Date:
        case Entry::ReadOnlyDate: {
            auto* edit = new NullableDateEdit(this);
            edit->setObjectName(QStringLiteral("DBDate_") + field);
            m_binder->bind(edit, field);
            if (d.entry == Entry::ReadOnlyDate) {
                SetFieldReadOnly(edit, true);
                edit->setFocusPolicy(Qt::ClickFocus);
            }
            box = input = edit;
            break;
        }
        case Entry::Money:
        case Entry::Integer: {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("DBEdit_") + field);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            const bool integer = d.entry == Entry::Integer;
            if (integer) {
                edit->setValidator(new QIntValidator(0, Dialect::MaxMonths, edit));
            } else {
                auto* v = new QDoubleValidator(0, 1e12, 2, edit);
                v->setNotation(QDoubleValidator::StandardNotation);
                v->setLocale(QLocale::c());
                edit->setValidator(v);
            }
            m_numbers->bind(edit, field, integer);
            box = input = edit;
            break;
        }
        case Entry::Check: {
            auto* check = new QCheckBox(QString::fromUtf8(d.caption), checks);
            check->setObjectName(QStringLiteral("DBCheck_") + field);
            m_binder->bind(check, field);
            checkRow->addWidget(check);
            m_widgets.insert(field.toLower(), check);
            continue;
        }
        }
        if (!m_widgets.contains(field.toLower()))
            m_widgets.insert(field.toLower(), input);
        auto* label = new QLabel(QString::fromUtf8(d.caption), this);
        label->setObjectName(QStringLiteral("Lab_") + field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(input);
        grid->addWidget(label, slot / kColumns, (slot % kColumns) * 2);
        grid->addWidget(box, slot / kColumns, (slot % kColumns) * 2 + 1);
        ++slot;
    }
    checkRow->addStretch(1);
    grid->addWidget(checks, slot / kColumns, (slot % kColumns) * 2 + 1, 1, (kColumns - slot % kColumns) * 2 - 1);
    grid->setRowStretch(slot / kColumns + 1, 1);

    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("DBMemo_BeiZhu"));
    m_memo->setTabChangesFocus(true);
    m_binder->bind(m_memo, QStringLiteral("BeiZhu"));
    m_widgets.insert(QStringLiteral("beizhu"), m_memo);
}

void ToolEditPage::showValues()
{
    m_numbers->showValues();
}

void ToolEditPage::reloadDropDowns(const QString& table)
{
    const auto wanted = [&](const QString& t) { return table.isEmpty() || table.compare(t, Qt::CaseInsensitive) == 0; };
    for (KeyDropDown* keyed : std::as_const(m_keyed))
        if (wanted(keyed->table()))
            keyed->reload();
    for (NameDropDown* named : std::as_const(m_named))
        if (wanted(named->table()))
            named->reload();
    m_binder->refresh();
    showValues();
}

void ToolEditPage::pickName()
{
    QVariant chosen;
    const bool picked = ChooseToolName(this, [&](const QVariant& key) { chosen = key; });
    reloadDropDowns(QStringLiteral("J_WuZhiMingCheng"));
    if (!picked || m_rs->currentRow() < 0)
        return;
    m_rs->setValue(QStringLiteral("WuZhiMingCheng"), chosen);
    m_combos.value(QStringLiteral("wuzhimingcheng"))->setFocus();
}

void ToolEditPage::pickUnit()
{
    const QString chosen = OpenPicker(PickerKind::JianDingDanWei, this);
    // Units may have been added or deleted in the picker, chosen or not.
    reloadDropDowns(QStringLiteral("J_JianDingDanWei"));
    QComboBox* combo = m_combos.value(QStringLiteral("jiandingbumen"));
    const int index = chosen.isEmpty() ? -1 : combo->findText(chosen, Qt::MatchExactly);
    if (index < 0 || m_rs->currentRow() < 0)
        return;
    m_rs->setValue(QStringLiteral("JianDingBuMen"), combo->itemData(index));
    combo->setFocus();
}

void ToolEditPage::setEditable(bool editable)
{
    m_binder->setReadOnly(!editable);
    m_numbers->setReadOnly(!editable);
    for (QToolButton* b : std::as_const(m_pickers))
        b->setEnabled(editable);
    // The next calibration date is computed, never typed.
    SetFieldReadOnly(widgetFor(QStringLiteral("XiaCiJianDingRiQi")), true);
}

QWidget* ToolEditPage::widgetFor(const QString& field) const
{
    return m_widgets.value(field.toLower());
}

QComboBox* ToolEditPage::dropDown(const QString& field) const
{
    return m_combos.value(field.toLower());
}

bool ToolEditPage::focusField(const QString& field)
{
    QWidget* w = widgetFor(field);
    if (!w)
        return false;
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    return true;
}

} // namespace tarvex
