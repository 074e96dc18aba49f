/*
 * Shows what an instrument import would write and runs it when the user agrees. The constructor
 * receives a finished plan, lists its rows by worksheet and its problems below them, and enables
 * the import button only if there are rows and no blocking problem. The button calls runImport,
 * which writes the plan behind a progress dialog and keeps the outcome in m_result. The dialog is
 * accepted only after a write without cancellation or error.
 */
#include "ledger/ui/TInstrumentImport_Form.h"

#include "foundation/sheets/Spreadsheet.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// The columns of the row list besides the row number: sheet columns.
const int kShownColumns[] = {1, 3, 6, 5, 10, 14, 17, 21, 22};

// Turns a cell value into list text: 12.5 becomes "12.50", a date at midnight shows as
// "2024-03-01", and one with a time as "2024-03-01 08:30". A null or invalid value gives an empty
// text.
QString shown(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

} // namespace

// The import and the plan are moved into members, so the body must read m_plan; the plan parameter
// has been emptied by then.
TInstrumentImport_Form::TInstrumentImport_Form(InstrumentImport import, ImportPlan plan, const QString& categoryName,
                                               QWidget* parent)
    : TBase_Dialog(parent), m_import(std::move(import)), m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("TInstrumentImport_Form"));
    setWindowTitle(QStringLiteral("导入仪器"));
    resize(1000, 640);

    auto* file = new QLabel(
        QStringLiteral("工作簿：%1　　　导入到仪器类别：%2").arg(QFileInfo(m_plan.path).fileName(), categoryName),
        this);
    file->setObjectName(QStringLiteral("Lbl_File"));
    file->setToolTip(m_plan.path);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Lbl_Summary"));
    m_summary->setWordWrap(true);

    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("Tree_Rows"));
    QStringList headers = {QStringLiteral("工作表 / 行")};
    // The headers follow the order of kShownColumns, as the cell texts in fillRows do, so both
    // stay aligned. A column added to that array must be one that ImportColumnIndex knows, because
    // the index is used here without a test.
    for (int column : kShownColumns)
        headers.append(ImportColumns()[ImportColumnIndex(column)].caption);
    m_rows->setHeaderLabels(headers);
    m_rows->setRootIsDecorated(true);
    m_rows->setUniformRowHeights(true);
    m_rows->setAlternatingRowColors(true);

    m_problems = new QTableWidget(0, 4, this);
    m_problems->setObjectName(QStringLiteral("Grid_Problems"));
    m_problems->setHorizontalHeaderLabels(
        {QStringLiteral("工作表"), QStringLiteral("行"), QStringLiteral("列"), QStringLiteral("问题")});
    m_problems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_problems->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_problems->verticalHeader()->hide();
    m_problems->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_problems->setWordWrap(false);
    m_problems->horizontalHeader()->setStretchLastSection(true);

    auto* rowsBox = new QWidget(this);
    auto* rowsLayout = new QVBoxLayout(rowsBox);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addWidget(new QLabel(QStringLiteral("将导入的仪器(每台另加一条检定记录和一条借用记录)："), rowsBox));
    rowsLayout->addWidget(m_rows);
    auto* problemsBox = new QWidget(this);
    auto* problemsLayout = new QVBoxLayout(problemsBox);
    problemsLayout->setContentsMargins(0, 0, 0, 0);
    problemsLayout->addWidget(new QLabel(QStringLiteral("问题(红色的须在工作簿中改正后重新导入)："), problemsBox));
    problemsLayout->addWidget(m_problems);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(rowsBox);
    splitter->addWidget(problemsBox);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    m_importButton = new QPushButton(QStringLiteral("导入"), this);
    m_importButton->setObjectName(QStringLiteral("Bt_Import"));
    m_importButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    // Otherwise this button would become the default when it gets the focus, and Enter would
    // cancel instead of import.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &TBase_Dialog::reject);
    // After a cancelled or failed write the dialog stays open with the same plan, so the user can
    // read the lists or try again.
    connect(m_importButton, &QPushButton::clicked, this, [this] {
        if (runImport())
            accept();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_importButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addWidget(file);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    fillRows();
    fillProblems();

    // Hints are listed with the problems but are not counted here, so they do not hold back the
    // import.
    const int blocking = m_plan.blockingCount();
    QStringList perSheet;
    // Two sheets with 12 and 5 instruments give one part each, joined behind the total of 17.
    for (int s = 0; s < m_plan.sheets.size(); ++s)
        perSheet.append(QStringLiteral("“%1”%2台").arg(m_plan.sheets[s]).arg(m_plan.rowsOfSheet(s)));
    QString summary =
        QStringLiteral("共%1台仪器(%2)。").arg(m_plan.rows.size()).arg(perSheet.join(QStringLiteral("，")));
    if (blocking > 0) {
        summary += QStringLiteral("发现%1个问题，改正之前不能导入，数据库没有任何改动。").arg(blocking);
        m_summary->setStyleSheet(QStringLiteral("color: #b00020;"));
    } else if (m_plan.rows.isEmpty()) {
        summary += QStringLiteral("没有可导入的仪器。");
    } else {
        summary += QStringLiteral("检查通过，点“导入”一次写入全部仪器。");
    }
    m_summary->setText(summary);
    // With 17 rows and 2 blocking problems the button is disabled; with 17 rows and only hints it
    // is enabled. When it is disabled the other button is relabelled, as there is nothing left to
    // cancel.
    m_importButton->setEnabled(blocking == 0 && !m_plan.rows.isEmpty());
    if (!m_importButton->isEnabled())
        cancel->setText(QStringLiteral("关闭"));
}

// Builds one branch per worksheet with its instruments below. At most MaxListedRows rows are
// listed over all sheets together, and a note tells how many of a sheet were left out; the import
// itself still uses the whole plan.
void TInstrumentImport_Form::fillRows()
{
    m_rows->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> sheets;
    QFont bold = m_rows->font();
    bold.setBold(true);
    for (int s = 0; s < m_plan.sheets.size(); ++s) {
        auto* item =
            new QTreeWidgetItem({QStringLiteral("工作表“%1”：%2台").arg(m_plan.sheets[s]).arg(m_plan.rowsOfSheet(s))});
        item->setFont(0, bold);
        sheets.append(item);
    }
    // Rows with a problem stand out as their problems do.
    QSet<std::pair<QString, int>> faulty;
    // The key joins sheet and row, because the same row number occurs on several sheets. Problems
    // without a row number belong to no single line, and hints do not colour a row.
    for (const ImportProblem& p : m_plan.problems)
        if (p.blocking && p.row > 0)
            faulty.insert({p.sheet, p.row});
    const QColor red(0xb0, 0x00, 0x20);
    // Starts at zero for each sheet and counts the rows actually listed, from which the notes
    // below work out the rest.
    QVector<int> listed(sheets.size());
    for (qsizetype i = 0; i < std::min<qsizetype>(m_plan.rows.size(), MaxListedRows); ++i) {
        const ImportRow row = m_plan.rows.at(i);
        QStringList texts = {QStringLiteral("第%1行").arg(row.row)};
        for (int column : kShownColumns)
            texts.append(shown(row.value(column)));
        auto* item = new QTreeWidgetItem(sheets.value(row.sheet), texts);
        if (faulty.contains({m_plan.sheets.value(row.sheet), row.row}))
            for (int c = 0; c < texts.size(); ++c)
                item->setForeground(c, red);
        if (row.sheet >= 0 && row.sheet < listed.size())
            ++listed[row.sheet];
    }
    QList<QTreeWidgetItem*> notes;
    for (int s = 0; s < sheets.size(); ++s) {
        // With 120 rows in a sheet and 100 of them listed, the note says 20. If the limit was used
        // up by earlier sheets, a sheet of 40 rows lists none and its note says 40.
        const int rest = m_plan.rowsOfSheet(s) - listed[s];
        if (rest <= 0)
            continue;
        auto* note = new QTreeWidgetItem(sheets[s], {QStringLiteral("……其余%1台不在此列出，导入时全部写入").arg(rest)});
        note->setForeground(0, palette().color(QPalette::PlaceholderText));
        notes.append(note);
    }
    m_rows->addTopLevelItems(sheets);
    // Spanning is a setting of the view, so it takes effect only after the items have been added
    // to the tree.
    for (QTreeWidgetItem* item : sheets + notes)
        item->setFirstColumnSpanned(true);
    m_rows->expandAll();
    for (int c = 0; c < m_rows->columnCount(); ++c)
        m_rows->resizeColumnToContents(c);
    m_rows->setColumnWidth(0, std::max(m_rows->columnWidth(0), 130));
    m_rows->setUpdatesEnabled(true);
}

// Fills one line per problem. Blocking ones get the same red as the faulty rows above; hints keep
// the normal text colour and are marked by a prefix.
void TInstrumentImport_Form::fillProblems()
{
    m_problems->setRowCount(int(m_plan.problems.size()));
    for (int i = 0; i < m_plan.problems.size(); ++i) {
        const ImportProblem& p = m_plan.problems[i];
        QString column;
        // A problem that concerns no particular column leaves the cell empty. A column that the
        // import does not know shows its letters alone, without a caption.
        if (p.column > 0) {
            const int index = ImportColumnIndex(p.column);
            column = SheetColumnLetters(p.column) +
                     (index >= 0 ? QStringLiteral(" %1").arg(ImportColumns()[index].caption) : QString());
        }
        // A row number of zero or less means that the problem is not tied to one row, so the cell
        // stays blank.
        const QStringList texts = {p.sheet, p.row > 0 ? QString::number(p.row) : QString(), column,
                                   p.blocking ? p.reason : QStringLiteral("提示：") + p.reason};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setForeground(p.blocking ? QColor(0xb0, 0x00, 0x20) : palette().color(QPalette::Text));
            m_problems->setItem(i, c, item);
        }
    }
    m_problems->resizeColumnsToContents();
    m_problems->horizontalHeader()->setStretchLastSection(true);
}

// Returns true only when the write ended without cancellation or error. The outcome stays in
// m_result either way.
bool TInstrumentImport_Form::runImport()
{
    QProgressDialog progress(QStringLiteral("正在导入仪器…"), QStringLiteral("取消"), 0, int(m_plan.rows.size()), this);
    progress.setObjectName(QStringLiteral("Progress_Import"));
    progress.setWindowTitle(kAppCaption);
    // Input to this dialog is blocked while the progress window is shown, so the import button
    // cannot start a second write from the events processed below.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // The write calls back with its progress. Processing events lets a click on the cancel button
    // arrive during the loop, and returning false tells the write to stop.
    m_result = m_import.write(m_plan, [&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Closes the progress window before a message box opens. From here on the outcome is read from
    // m_result, not from the progress dialog.
    progress.reset();
    // Tested before the error, so a user who cancelled gets the plain notice and not an error
    // message.
    if (m_result.cancelled) {
        ShowInfo(QStringLiteral("已取消导入，没有写入任何仪器。"));
        return false;
    }
    if (!m_result.error.isEmpty()) {
        ShowError(m_result.error);
        return false;
    }
    return true;
}

} // namespace tarvex
