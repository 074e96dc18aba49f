/*
 * Lets the user tick several in-stock instruments and returns their keys as one joined string. The
 * ticks live in the dialog's m_ticked set, keyed by BianHao, and not in the record set, so a new
 * search can replace the rows without losing them. TickModel sits between the record set and the
 * grid and draws column 0 from that set. Clicks and setTicked() both change the set, and confirm()
 * sorts and joins it for Choose() to return.
 */
#include "movements/ui/TChoose_YiQiSheBei_CheckBox_Form.h"

#include "foundation/ui/dialogs/MessageBoxes.h"
#include "movements/MovementRules.h"
#include "movements/MovementStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvex {

namespace {

// BianHao is selected although setColumns() gives it no grid column, because TickModel::key()
// reads it from each row.
const QString kColumns = QStringLiteral("IsNoCheck,BianHao,SheBeiBianHao,SheBeiMingCheng,XingHaoGuiGe,ChuChangBianHao");

// The list with its first column ticked from the dialog's own set.
class TickModel : public QIdentityProxyModel
{
public:
    // The set is borrowed from the dialog, which changes it directly too and then calls
    // refreshTicks().
    TickModel(RecordSet* rs, QSet<int>* ticked, QObject* parent)
        : QIdentityProxyModel(parent), m_rs(rs), m_ticked(ticked)
    {
        setSourceModel(rs);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Column 0 must be IsNoCheck, the first entry in setColumns(); the other columns pass
        // through unchanged.
        if (index.column() != 0)
            return QIdentityProxyModel::data(index, role);
        if (role == Qt::CheckStateRole)
            return m_ticked->contains(key(index.row())) ? Qt::Checked : Qt::Unchecked;
        // Blanks the field's own value so that just the check box is drawn.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
        return QIdentityProxyModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Accepts nothing but check changes in column 0. They go to the set and never reach the
        // source model, which is read-only.
        if (index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        if (value.toInt() == Qt::Checked)
            m_ticked->insert(key(index.row()));
        else
            m_ticked->remove(key(index.row()));
        // The set can't notify the view, so the changed cell has to be announced for it to
        // repaint.
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Built from scratch rather than from the source's flags: no cell is editable and column 0
        // can be checked.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    void refreshTicks()
    {
        // With no rows the last index would be row -1, hence the guard.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    }

private:
    // An identity proxy keeps the source's row numbers, so the row can be used on the record set
    // directly.
    int key(int row) const { return m_rs->value(row, QStringLiteral("BianHao")).toInt(); }

    RecordSet* m_rs;
    QSet<int>* m_ticked;
};

} // namespace

TChoose_YiQiSheBei_CheckBox_Form::TChoose_YiQiSheBei_CheckBox_Form(QWidget* parent, QSqlDatabase db)
    : TBase_Dialog(parent), m_db(db), m_rs(new RecordSet(db, this))
{
    setObjectName(QStringLiteral("TChoose_YiQiSheBei_CheckBox_Form"));
    setWindowTitle(QStringLiteral("选择仪器设备"));
    m_rs->setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::Provided);
    m_rs->setReadOnly(true);
    m_rs->setOrderBy(QStringLiteral("BianHao"));
    using K = GridColumn::Kind;
    m_rs->setColumns({{QStringLiteral("IsNoCheck"), QStringLiteral("选择"), K::Check, false},
                      {QStringLiteral("SheBeiBianHao"), QStringLiteral("仪器编号"), K::Text, true},
                      {QStringLiteral("ChuChangBianHao"), QStringLiteral("出厂编号"), K::Text, true},
                      {QStringLiteral("SheBeiMingCheng"), QStringLiteral("仪器名称"), K::Text, true},
                      {QStringLiteral("XingHaoGuiGe"), QStringLiteral("型号规格"), K::Text, true}});

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit_Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaxLength(100);
    connect(m_search, &QLineEdit::textChanged, this, &TChoose_YiQiSheBei_CheckBox_Form::search);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询："), this));
    top->addWidget(m_search, 1);

    auto* model = new TickModel(m_rs, &m_ticked, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    m_grid->setModel(model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Check boxes still toggle, because the delegate handles them without opening an editor.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->hide();
    m_grid->setAlternatingRowColors(true);
    // A click anywhere on a row, or the space bar, ticks it.
    connect(m_grid, &QAbstractItemView::clicked, this, [model](const QModelIndex& index) {
        if (index.column() == 0)
            return; // the check box toggles itself
        // A click in another column is redirected to the check cell of its row, and setData() then
        // flips the tick.
        const QModelIndex box = model->index(index.row(), 0);
        model->setData(box, model->data(box, Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                       Qt::CheckStateRole);
    });
    // After each reload the rows stand for other instruments, so the whole tick column is
    // announced again. This is connected after the proxy's own reset handling, set up in
    // setSourceModel(), and so runs on the new rows.
    connect(m_rs, &QAbstractItemModel::modelReset, model, &TickModel::refreshTicks);

    auto* ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TChoose_YiQiSheBei_CheckBox_Form::confirm);
    connect(cancel, &QPushButton::clicked, this, &TChoose_YiQiSheBei_CheckBox_Form::reject);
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

    // The search box starts empty and has sent no textChanged, so the first list must be loaded
    // explicitly.
    search(QString());
    m_grid->setColumnWidth(0, 44);
    m_grid->setColumnWidth(1, 120);
    m_grid->setColumnWidth(2, 120);
    m_grid->setColumnWidth(3, 180);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_search->setFocus();
}

void TChoose_YiQiSheBei_CheckBox_Form::search(const QString& text)
{
    // Runs on every text change. m_ticked isn't touched: tick 3, search for something that hides
    // it, tick 7, and confirm() still returns both.
    const MovementStore::ListQuery q = MovementStore(m_db).inStockQuery(text, kColumns);
    m_rs->setQuery(q.select, q.params);
    if (!m_rs->open())
        ShowError(m_rs->lastError());
}

void TChoose_YiQiSheBei_CheckBox_Form::setTicked(int bianHao, bool ticked)
{
    // The key needn't be among the listed rows; its tick shows once a search brings it in.
    if (ticked)
        m_ticked.insert(bianHao);
    else
        m_ticked.remove(bianHao);
    // The cast holds because the constructor gives the grid a TickModel.
    if (auto* model = static_cast<TickModel*>(m_grid->model()))
        model->refreshTicks();
}

void TChoose_YiQiSheBei_CheckBox_Form::confirm()
{
    // Nothing ticked keeps the dialog open, so an accepted dialog has at least one key.
    if (m_ticked.isEmpty()) {
        ShowWarning(MovementText::NothingPicked);
        return;
    }
    // QSet has no fixed order, so the keys are sorted to give the same string for the same ticks,
    // whatever order they were made in: 7 then 3 becomes 3, 7.
    QList<int> keys(m_ticked.begin(), m_ticked.end());
    std::sort(keys.begin(), keys.end());
    m_result = JoinPickedKeys(keys);
    accept();
}

QString TChoose_YiQiSheBei_CheckBox_Form::Choose(QWidget* parent, QSqlDatabase db)
{
    TChoose_YiQiSheBei_CheckBox_Form picker(parent, db);
    // Cancelling gives an empty string, whatever was ticked, so callers should treat empty as no
    // choice.
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.result();
}

} // namespace tarvex
