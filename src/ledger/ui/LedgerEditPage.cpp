#include "ledger/ui/LedgerEditPage.h"

#include "basicdata/Pickers.h"
#include "basicdata/ui/CatalogTreeCombo.h"
#include "basicdata/ui/PickerForms.h"
#include "foundation/records/DataEvents.h"
#include "foundation/ui/fields/FieldBinder.h"
#include "foundation/ui/fields/NameDropDown.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/NumberBinder.h"
#include "foundation/ui/fields/ReadOnlyField.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "ledger/ui/LedgerCellDelegate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {

enum class Entry { Text, Combo, Date, Money, Integer, Category, Memo };

struct FieldDef
{
    const char* field;
    const char* caption;
    Entry entry;
    const char* table = nullptr; // drop-downs: the dictionary, its name column and order
    const char* column = nullptr;
    const char* orderBy = nullptr;
    int picker = -1; // a PickerKind
};

constexpr int kColumns = 4; // label and box pairs per row

// The page's fields in reading order, four to a row.
const std::vector<FieldDef>& fieldDefs()
{
    static const std::vector<FieldDef> defs = {
        {"SheBeiBianHao", "统一编号", Entry::Text},
        {"GuZiBianHao", "固资编号", Entry::Text},
        {"SheBeiMingCheng", "仪器名称", Entry::Combo, "J_SheBeiMingCheng", "SheBeiMingCheng", "BianHao",
         int(PickerKind::SheBeiMingCheng)},
        {"SheBeiPinPai", "仪器品牌", Entry::Combo, "J_SheBeiPinPai", "SheBeiPinPai", "BianHao",
         int(PickerKind::SheBeiPinPai)},
        {"ChuChangBianHao", "出厂编号", Entry::Text},
        {"XingHaoGuiGe", "型号规格", Entry::Text},
        {"JingDu", "仪器精度", Entry::Combo, "J_SheBeiJingDu", "SheBeiJingDu", "BianHao"},
        {"SheBeiDengJi", "仪器等级", Entry::Combo, "J_SheBeiDengJi", "SheBeiDengJi", "BianHao"},
        {"ShengChanRiQi", "出厂日期", Entry::Date},
        {"DanJia", "原值(元)", Entry::Money},
        {"GouRuRiQi", "购买日期", Entry::Date},
        {"ShengChanChangJia", "生产厂家", Entry::Combo, "J_ChangJia", "sname", "sname",
         int(PickerKind::ShengChanChangJia)},
        {"CatalogID", "仪器类别", Entry::Category, "J_YiQiType"},
        {"SheBeiZhuangTai", "仪器状态", Entry::Combo, "J_SheBeiZhuangTai", "SheBeiZhuangTai", "BianHao"},
        {"PeiShuDanWei", "管理部门", Entry::Combo, "J_PeiShuDanWei", "PeiShuDanWei", "BianHao"},
        {"CunFanWeiZi", "存放位置", Entry::Combo, "J_FangZhiDiDian", "FangZhiDiDian", "BianHao",
         int(PickerKind::CunFanWeiZi)},
        {"SuoYongWeiZhi", "使用位置", Entry::Combo, "J_SuoYongWeiZhi", "SuoYongWeiZhi", "BianHao",
         int(PickerKind::SuoYongWeiZhi)},
        {"JingXiaoShang", "销售单位", Entry::Combo, "J_JingXiaoShang", "sname", "sname",
         int(PickerKind::JingXiaoShang)},
        {"JianDingZhouQi", "检定周期(月)", Entry::Integer},
        {"JianDingDanWei", "检定单位", Entry::Combo, "J_JianDingDanWei", "MingCheng", "BianHao",
         int(PickerKind::JianDingDanWei)},
        {"ZheJiuNianXian", "折旧年限(年)", Entry::Integer},
    };
    return defs;
}

struct LinkedDef
{
    const char* field;
    const char* caption;
};

// The read-only boxes, after the fields.
const LinkedDef kLinked[] = {
    {"Cal_JieYongBuMen", "使用部门"},          {"Cal_JieYongRen", "借 用 人"},     {"Cal_JieYongRiQi", "借用日期"},
    {"Cal_JieYongLinkmanTel", "联系电话"},     {"Cal_JianDingRiQi", "检定日期"},   {"Cal_JianDingDanWei", "检定单位"},
    {"Cal_JianDingJieGuo", "检定结果"},        {"Cal_JianDingJieLun", "检定结论"}, {"Cal_JianDingRen", "检 定 人"},
    {"Cal_XiaCiJianDingRiQi", "下次检定日期"},
};

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString l1(const char* s)
{
    return QString::fromLatin1(s);
}

} // namespace

LedgerEditPage::LedgerEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_rs(rs), m_db(std::move(db)), m_body(new QWidget), m_binder(new FieldBinder(rs, this)),
      m_numbers(new NumberBinder(rs, this))
{
    setObjectName(QStringLiteral("TabSheet_Input"));
    build();
    // On a small screen the fields scroll rather than pushing the registers out of the window.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Scroll_Input"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_body);
    scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    connect(m_rs, &RecordSet::currentValuesChanged, this, &LedgerEditPage::showValues);
    connect(m_rs, &QAbstractItemModel::modelReset, this, &LedgerEditPage::showValues);
    // The name drop-downs reload themselves when their dictionary changes; the category box is reloaded here.
    connect(&DataEvents::instance(), &DataEvents::dictionaryChanged, this, [this](const QString& table) {
        for (const FieldDef& d : fieldDefs())
            if (d.entry == Entry::Category && table.compare(l1(d.table), Qt::CaseInsensitive) == 0)
                reloadDropDowns(table);
    });
    reloadDropDowns();
    showValues();
}

QStringList LedgerEditPage::DropDownTables()
{
    QStringList tables;
    for (const FieldDef& d : fieldDefs())
        if (d.table)
            tables << l1(d.table);
    return tables;
}

int LedgerEditPage::fullHeight() const
{
    return m_body->sizeHint().height();
}

void LedgerEditPage::build()
{
    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(8, 6, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    for (int c = 0; c < kColumns; ++c) {
        grid->setColumnStretch(2 * c + 1, 1);
        grid->setColumnMinimumWidth(2 * c + 1, 120);
    }

    int slot = 0;
    const auto place = [&](const QString& caption, QWidget* box, const QString& field) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Lab_") + field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        const int row = slot / kColumns, column = (slot % kColumns) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        ++slot;
    };

    const auto& defs = fieldDefs();
    for (int i = 0; i < int(defs.size()); ++i) {
        const FieldDef& d = defs[i];
        const QString field = l1(d.field);
        QWidget* box = nullptr;   // what the label stands beside
        QWidget* input = nullptr; // the widget that holds the value
        switch (d.entry) {
        case Entry::Text: {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("DBEdit_") + field);
            m_binder->bind(edit, field);
            box = input = edit;
            break;
        }
        case Entry::Combo: {
            auto* combo = new QComboBox(this);
            combo->setObjectName(QStringLiteral("DBCB_") + field);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(20);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(8);
            SuggestInPopup(combo);
            m_combos.insert(field.toLower(), combo);
            if (d.table) {
                auto* names = new NameDropDown(combo, m_db, l1(d.table), l1(d.column), l1(d.orderBy));
                m_names.insert(field.toLower(), names);
                connect(names, &NameDropDown::reloaded, this, &LedgerEditPage::showValues);
            }
            m_binder->bind(combo, field);
            input = combo;
            box = combo;
            if (d.picker >= 0) {
                auto* holder = new QWidget(this);
                auto* h = new QHBoxLayout(holder);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(2);
                auto* button = new QToolButton(holder);
                button->setObjectName(QStringLiteral("Bt_") + field);
                const QString caption = PickerOf(PickerKind(d.picker)).caption;
                button->setText(QStringLiteral("…"));
                button->setToolTip(caption);
                button->setAccessibleName(caption);
                button->setFocusPolicy(Qt::NoFocus);
                h->addWidget(combo, 1);
                h->addWidget(button);
                m_pickers << button;
                connect(button, &QToolButton::clicked, this, [this, i] { runPicker(i); });
                box = holder;
            }
            break;
        }
        case Entry::Date: {
            auto* edit = new NullableDateEdit(this);
            edit->setObjectName(QStringLiteral("DBDate_") + field);
            m_binder->bind(edit, field);
            box = input = edit;
            break;
        }
        case Entry::Money:
        case Entry::Integer: {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("DBEdit_") + field);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            const bool integer = d.entry == Entry::Integer;
            LedgerCellDelegate::limitInput(edit, field); // the list's cells take the same
            m_numbers->bind(edit, field, integer);
            box = input = edit;
            break;
        }
        case Entry::Category: {
            m_category = new CatalogTreeCombo(this);
            m_category->setObjectName(QStringLiteral("DBCB_CatalogID"));
            connect(m_category, &CatalogTreeCombo::idChosen, this, [this](int id) {
                if (m_rs->currentRow() >= 0)
                    m_rs->setValue(QStringLiteral("CatalogID"), id);
            });
            box = input = m_category;
            break;
        }
        case Entry::Memo:
            break;
        }
        m_widgets.insert(field.toLower(), input);
        place(u(d.caption), box, field);
    }

    for (const LinkedDef& d : kLinked) {
        auto* edit = new QLineEdit(this);
        const QString field = l1(d.field);
        edit->setObjectName(QStringLiteral("Edit_") + field);
        // Shown from the registers: visibly not for typing.
        SetFieldReadOnly(edit, true);
        edit->setFocusPolicy(Qt::ClickFocus);
        m_linked.insert(field, edit);
        place(u(d.caption), edit, field);
    }

    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("DBMemo_BeiZhu"));
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(QFontMetrics(font()).height() * 2 + 10);
    m_binder->bind(memo, QStringLiteral("BeiZhu"));
    m_widgets.insert(QStringLiteral("beizhu"), memo);
    if (slot % kColumns != 0)
        slot += kColumns - slot % kColumns;
    auto* label = new QLabel(u("备　　注"), this);
    label->setObjectName(QStringLiteral("Lab_BeiZhu"));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setBuddy(memo);
    const int row = slot / kColumns;
    grid->addWidget(label, row, 0);
    grid->addWidget(memo, row, 1, 1, kColumns * 2 - 1);
    grid->setRowStretch(row + 1, 1);
}

void LedgerEditPage::showValues()
{
    m_numbers->showValues();
    // Long names show from their start.
    for (QComboBox* combo : std::as_const(m_combos))
        if (!combo->hasFocus())
            combo->lineEdit()->setCursorPosition(0);
    if (m_category) {
        const QSignalBlocker block(m_category);
        const QVariant id = m_rs->value(QStringLiteral("CatalogID"));
        if (id.isNull() || !m_category->setCurrentId(id.toInt()))
            m_category->setCurrentIndex(-1);
    }
}

void LedgerEditPage::reloadDropDowns(const QString& table)
{
    for (const FieldDef& d : fieldDefs()) {
        if (!d.table || (!table.isEmpty() && table.compare(l1(d.table), Qt::CaseInsensitive) != 0))
            continue;
        if (d.entry == Entry::Category) {
            QList<CatalogEntry> entries;
            ReadCatalogEntries(m_db, l1(d.table), &entries, nullptr);
            const QSignalBlocker block(m_category);
            m_category->setEntries(entries);
            continue;
        }
        if (NameDropDown* names = m_names.value(l1(d.field).toLower())) {
            const QSignalBlocker block(names); // one showValues below
            names->reload();
        }
    }
    showValues();
}

void LedgerEditPage::runPicker(int fieldIndex)
{
    const FieldDef& d = fieldDefs()[fieldIndex];
    const QString field = l1(d.field);
    const QString chosen = OpenPicker(PickerKind(d.picker), this);
    // Entries may have been added or deleted in the picker, chosen or not.
    reloadDropDowns(l1(d.table));
    if (chosen.isEmpty() || m_rs->currentRow() < 0)
        return;
    m_rs->setValue(field, chosen);
    if (QComboBox* combo = m_combos.value(field.toLower()))
        combo->setFocus();
    emit picked(field);
}

void LedgerEditPage::setEditable(bool editable)
{
    m_binder->setReadOnly(!editable);
    m_numbers->setReadOnly(!editable);
    if (m_category)
        m_category->setEnabled(editable);
    for (QToolButton* b : std::as_const(m_pickers))
        b->setEnabled(editable);
}

void LedgerEditPage::showLinked(const LinkedInfo& info)
{
    const QList<std::pair<const char*, QString>> values = {
        {"Cal_JieYongBuMen", info.department},      {"Cal_JieYongRen", info.borrower},
        {"Cal_JieYongRiQi", info.borrowDate},       {"Cal_JieYongLinkmanTel", info.phone},
        {"Cal_JianDingRiQi", info.calibrationDate}, {"Cal_JianDingDanWei", info.agency},
        {"Cal_JianDingJieGuo", info.result},        {"Cal_JianDingJieLun", info.conclusion},
        {"Cal_JianDingRen", info.calibrator},       {"Cal_XiaCiJianDingRiQi", info.dueDate},
    };
    for (const auto& [field, text] : values)
        if (QLineEdit* edit = m_linked.value(l1(field))) {
            edit->setText(text);
            edit->setCursorPosition(0);
        }
}

QWidget* LedgerEditPage::widgetFor(const QString& field) const
{
    if (QWidget* w = m_widgets.value(field.toLower()))
        return w;
    return m_linked.value(field);
}

bool LedgerEditPage::focusField(const QString& field)
{
    QWidget* w = m_widgets.value(field.toLower());
    if (!w)
        return false;
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    return true;
}

} // namespace tarvex
