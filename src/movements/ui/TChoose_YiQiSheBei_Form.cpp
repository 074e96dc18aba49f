/*
 * Lets the user pick one in-stock instrument from a read-only, searchable list. Typing in the
 * search box runs search(), which replaces the query of m_rs and reopens it, and the grid shows
 * that record set. Double click, context menu and the default button all end in choose(), which
 * stores the current row's key and accepts the dialog. Choose() wraps this in a modal run and
 * gives no value unless the dialog was accepted.
 */
#include "movements/ui/TChoose_YiQiSheBei_Form.h"

#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/grids/DataGrid.h"
#include "movements/MovementStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

TChoose_YiQiSheBei_Form::TChoose_YiQiSheBei_Form(QWidget* parent, QSqlDatabase db)
    : TBase_Dialog(parent), m_db(db), m_rs(new RecordSet(db, this))
{
    setObjectName(QStringLiteral("TChoose_YiQiSheBei_Form"));
    setWindowTitle(QStringLiteral("选择仪器设备"));
    m_rs->setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::Provided);
    m_rs->setReadOnly(true);
    m_rs->setOrderBy(QStringLiteral("BianHao"));
    using K = GridColumn::Kind;
    m_rs->setColumns({{QStringLiteral("ChuChangBianHao"), QStringLiteral("本机编号"), K::Text, true},
                      {QStringLiteral("SheBeiMingCheng"), QStringLiteral("设备名称"), K::Text, true},
                      {QStringLiteral("XingHaoGuiGe"), QStringLiteral("型号规格"), K::Text, true},
                      {QStringLiteral("SheBeiBianHao"), QStringLiteral("管理编号"), K::Text, true}});

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit_Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaxLength(100);
    connect(m_search, &QLineEdit::textChanged, this, &TChoose_YiQiSheBei_Form::search);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询："), this));
    top->addWidget(m_search, 1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setRecordSet(m_rs);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TChoose_YiQiSheBei_Form::choose);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_List"));
    menu->addAction(QStringLiteral("选　定"), this, &TChoose_YiQiSheBei_Form::choose)
        ->setObjectName(QStringLiteral("N_Choose"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, as for Qt scroll areas in general, so it is
    // mapped through the viewport; mapping through the grid would shift the menu by the header's
    // size.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& pos) { menu->popup(m_grid->viewport()->mapToGlobal(pos)); });

    auto* ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    // Without this, Cancel would take over as the default button when focused, and Enter would
    // then cancel instead of choosing.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TChoose_YiQiSheBei_Form::choose);
    connect(cancel, &QPushButton::clicked, this, &TChoose_YiQiSheBei_Form::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    // textChanged fires only on a change, so the first list has to be loaded by hand.
    search(QString());
    m_grid->fitColumns(220);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_search->setFocus();
}

void TChoose_YiQiSheBei_Form::search(const QString& text)
{
    const MovementStore::ListQuery q = MovementStore(m_db).inStockQuery(text);
    m_rs->setQuery(q.select, q.params);
    if (!m_rs->open())
        ShowError(m_rs->lastError());
}

void TChoose_YiQiSheBei_Form::choose()
{
    // With no current row, for instance after a search without hits, the dialog simply stays open.
    if (m_rs->currentRow() < 0)
        return;
    // Stored before accept(), so chosen() is already set when the acceptance is signalled.
    m_chosen = m_rs->currentKey().toInt();
    accept();
}

std::optional<int> TChoose_YiQiSheBei_Form::Choose(QWidget* parent, QSqlDatabase db)
{
    TChoose_YiQiSheBei_Form picker(parent, db);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosen();
}

} // namespace tarvex
