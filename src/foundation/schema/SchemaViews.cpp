// The views. Both engines get the same columns; only date arithmetic and the
// way the latest record is joined differ (see Dialect).
#include "foundation/schema/Schema.h"

namespace tarvex {

namespace {

// Names every column of the table as "alias.column", in the order of the schema definition, so a
// column added there reaches the views without a change here. The names in except are left out
// whatever their letter case. The table must be one that findTable knows, because its result is
// dereferenced at once.
QStringList columnsOf(const char* table, const QString& alias, const QStringList& except = {})
{
    QStringList out;
    for (const ColumnDef& c : findTable(QString::fromLatin1(table))->columns) {
        const QString n = QString::fromLatin1(c.name);
        if (!except.contains(n, Qt::CaseInsensitive))
            out << alias + QLatin1Char('.') + n;
    }
    return out;
}

// Prefers the department in the joined usage record and falls back to the instrument's
// PeiShuDanWei when that is null or empty. Both arguments are table aliases of the surrounding
// SELECT.
QString currentDepartment(const QString& usage, const QString& instrument)
{
    return QStringLiteral("CASE WHEN %1.JieYongBuMen IS NULL OR %1.JieYongBuMen = '' THEN %2.PeiShuDanWei "
                          "ELSE %1.JieYongBuMen END")
        .arg(usage, instrument);
}

// Handed to latestJoin as a filter, so that a newer record of another JiLvType does not take the
// place of the last borrowing. ViewStatements spells out the same condition for v_ShiYongBianHao:
// change both together.
const QString kBorrowing = QStringLiteral("JiLvType = 1");

// v_JieYongJiLv selects from this view, so JieYongBuMen, SheBeiMingCheng and ShuLiang must keep
// their names here.
QString instrumentView(Engine engine)
{
    const Dialect sql(engine);
    // Pictures stay out: lists select * from this view over whole ledgers.
    const QStringList fromRecords = {
        QStringLiteral("XiaCiJianDingRiQi"), QStringLiteral("JianDingDanWei"), QStringLiteral("JianDingRiQi"),
        QStringLiteral("JianDingJieGuo"),    QStringLiteral("JianDingJieLun"), QStringLiteral("ZhengShuBianHao"),
        QStringLiteral("JianDingFeiYong"),   QStringLiteral("JieYongRen"),     QStringLiteral("JieYongRiQi"),
        QStringLiteral("EquipmentPic"),      QStringLiteral("Picture"),        QStringLiteral("DueJianDingRiQi"),
        QStringLiteral("DueHeChaRiQi")};
    // Apart from the pictures, the names in fromRecords come back below, read from j or u or as a
    // due date under a new alias. Taking them from d as well would give the view two columns of
    // one name, which PostgreSQL refuses.
    QStringList cols = columnsOf("D_YiQiSheBei", QStringLiteral("d"), fromRecords);
    cols << QStringLiteral("j.JianDingDanWei") << QStringLiteral("j.JianDingRiQi") << QStringLiteral("j.JianDingJieGuo")
         << QStringLiteral("j.JianDingJieLun") << QStringLiteral("j.JianDingRen") << QStringLiteral("j.ZhengShuBianHao")
         << QStringLiteral("j.JianDingFeiYong")
         // The due dates are stored (see DueDates), so that a criterion on them reads an index.
         << QStringLiteral("d.DueJianDingRiQi AS XiaCiJianDingRiQi")
         << currentDepartment(QStringLiteral("u"), QStringLiteral("d")) + QStringLiteral(" AS JieYongBuMen")
         << QStringLiteral("u.JieYongRen") << QStringLiteral("u.JieYongRiQi") << QStringLiteral("u.JieYongLinkmanTel")
         << QStringLiteral("d.DueHeChaRiQi AS XiaCiHeChaRiQi");
    // The columns read through j and u above are named again in the lists given to latestJoin;
    // keep the two in step when adding one. The borrowings are filtered by kBorrowing, the
    // calibrations by nothing.
    return QStringLiteral("CREATE VIEW v_YiQiSheBei AS\nSELECT %1\nFROM D_YiQiSheBei d\n%2\n%3")
        .arg(cols.join(QStringLiteral(",\n  ")),
             sql.latestJoin(
                 {QStringLiteral("C_JianDingRiQi"),
                  QStringLiteral("j"),
                  QStringLiteral("SBBH"),
                  QStringLiteral("d.BianHao"),
                  QString(),
                  {QStringLiteral("JianDingDanWei"), QStringLiteral("JianDingRiQi"), QStringLiteral("JianDingJieGuo"),
                   QStringLiteral("JianDingJieLun"), QStringLiteral("JianDingRen"), QStringLiteral("ZhengShuBianHao"),
                   QStringLiteral("JianDingFeiYong")}}),
             sql.latestJoin({QStringLiteral("C_JieYongJiLv"),
                             QStringLiteral("u"),
                             QStringLiteral("SBBH"),
                             QStringLiteral("d.BianHao"),
                             kBorrowing,
                             {QStringLiteral("JieYongBuMen"), QStringLiteral("JieYongRen"),
                              QStringLiteral("JieYongRiQi"), QStringLiteral("JieYongLinkmanTel")}}));
}

QString accessoryView(Engine engine)
{
    const Dialect sql(engine);
    // The stored due date is left out here because the next statement adds it as
    // XiaCiJianDingRiQi, the same alias as in v_YiQiSheBei.
    QStringList cols = columnsOf("C_FuJian", QStringLiteral("f"), {QStringLiteral("DueJianDingRiQi")});
    cols << QStringLiteral("f.DueJianDingRiQi AS XiaCiJianDingRiQi") << QStringLiteral("d.SheBeiBianHao")
         << QStringLiteral("d.SheBeiMingCheng")
         << QStringLiteral("d.SheBeiZhuangTai")
         // The agency that calibrated the accessory last, else the instrument's.
         << QStringLiteral("COALESCE(fj.JianDingDanWei, j.JianDingDanWei) AS JianDingDanWei")
         << currentDepartment(QStringLiteral("u"), QStringLiteral("d")) + QStringLiteral(" AS JieYongBuMen")
         << QStringLiteral("d.CunFanWeiZi") << QStringLiteral("d.CatalogID");
    // An inner join, so an accessory whose SBBH matches no instrument does not appear. The
    // instrument has to be joined before the latest records, since j and u are matched on
    // d.BianHao; only fj hangs on the accessory itself, through FJBH.
    return QStringLiteral(
               "CREATE VIEW v_FuJian AS\nSELECT %1\nFROM C_FuJian f\nJOIN D_YiQiSheBei d ON d.BianHao = f.SBBH\n"
               "%2\n%3\n%4")
        .arg(cols.join(QStringLiteral(",\n  ")),
             sql.latestJoin({QStringLiteral("C_F_JianDingRiQi"),
                             QStringLiteral("fj"),
                             QStringLiteral("FJBH"),
                             QStringLiteral("f.BianHao"),
                             QString(),
                             {QStringLiteral("JianDingDanWei")}}),
             sql.latestJoin({QStringLiteral("C_JianDingRiQi"),
                             QStringLiteral("j"),
                             QStringLiteral("SBBH"),
                             QStringLiteral("d.BianHao"),
                             QString(),
                             {QStringLiteral("JianDingDanWei")}}),
             sql.latestJoin({QStringLiteral("C_JieYongJiLv"),
                             QStringLiteral("u"),
                             QStringLiteral("SBBH"),
                             QStringLiteral("d.BianHao"),
                             kBorrowing,
                             {QStringLiteral("JieYongBuMen")}}));
}

const QStringList kInstrumentCodes = {QStringLiteral("d.SheBeiBianHao"), QStringLiteral("d.GuZiBianHao"),
                                      QStringLiteral("d.SheBeiMingCheng"), QStringLiteral("d.XingHaoGuiGe"),
                                      QStringLiteral("d.ChuChangBianHao")};

// Puts the record's own columns first, then the instrument's codes, then extra, which may refer to
// both r and d. The left join keeps a record whose instrument is missing and shows nulls for the
// columns of d.
QString recordView(const QString& view, const char* table, const QStringList& extra = {})
{
    const QStringList cols = columnsOf(table, QStringLiteral("r")) + kInstrumentCodes + extra;
    return QStringLiteral("CREATE VIEW %1 AS\nSELECT %2\nFROM %3 r\nLEFT JOIN D_YiQiSheBei d ON d.BianHao = r.SBBH")
        .arg(view, cols.join(QStringLiteral(",\n  ")), QString::fromLatin1(table));
}

QString usageCountView()
{
    // Instruments counted in their current using department, by kind of name.
    const auto kind = [](const char* word) {
        // Only the %1 in the middle is a place to fill; the percent signs around it stay as SQL
        // wildcards, giving LIKE '%全站仪%'.
        return QStringLiteral("SheBeiMingCheng LIKE '%%1%'").arg(QString::fromUtf8(word));
    };
    // An instrument without a quantity counts as one: two rows with ShuLiang 2 and null add up to
    // 3.
    const QString qty = QStringLiteral("COALESCE(ShuLiang, 1)");
    // A null name makes LIKE null, and NOT of null would not be true, so the row would be counted
    // nowhere. COALESCE turns it into FALSE, and the row lands in QT.
    const QString other = QStringLiteral("NOT (COALESCE(%1, FALSE) OR COALESCE(%2, FALSE) OR COALESCE(%3, FALSE))")
                              .arg(kind("全站仪"), kind("经纬仪"), kind("水准仪"));
    // The sums are independent: a name holding two of the words counts in both columns, though not
    // in QT. Rows are dropped only when the department is null; an empty one forms a group of its
    // own.
    return QStringLiteral("CREATE VIEW v_JieYongJiLv AS\nSELECT JieYongBuMen,\n"
                          "  CAST(SUM(CASE WHEN %1 THEN %5 ELSE 0 END) AS INTEGER) AS QZY,\n"
                          "  CAST(SUM(CASE WHEN %2 THEN %5 ELSE 0 END) AS INTEGER) AS JWY,\n"
                          "  CAST(SUM(CASE WHEN %3 THEN %5 ELSE 0 END) AS INTEGER) AS SZY,\n"
                          "  CAST(SUM(CASE WHEN %4 THEN %5 ELSE 0 END) AS INTEGER) AS QT\n"
                          "FROM v_YiQiSheBei\nWHERE JieYongBuMen IS NOT NULL\nGROUP BY JieYongBuMen")
        .arg(kind("全站仪"), kind("经纬仪"), kind("水准仪"), other, qty);
}

} // namespace

// The same views in the same order as ViewStatements creates them. v_JieYongJiLv reads
// v_YiQiSheBei, so dropping them one by one on PostgreSQL has to start from the end of the list.
QStringList ViewNames()
{
    return {QStringLiteral("v_JianDingBianHao"), QStringLiteral("v_ShiYongBianHao"), QStringLiteral("v_YiQiSheBei"),
            QStringLiteral("v_FuJian"),          QStringLiteral("v_YiQiRuKu"),       QStringLiteral("v_JianDingJiLv"),
            QStringLiteral("v_WeiXiuJiLv"),      QStringLiteral("v_BaoYangJiLu"),    QStringLiteral("v_JieYongJiLu"),
            QStringLiteral("v_JieYongJiLv")};
}

// Order matters: instrumentView must come before usageCountView, which selects from it. In
// v_YiQiRuKu an instrument without movement lines counts as in stock, and the line's SheBeiBianHao
// is matched with the instrument's BianHao, not with its column of the same name.
QStringList ViewStatements(Engine engine)
{
    const Dialect sql(engine);
    QStringList out;
    out << QStringLiteral("CREATE VIEW v_JianDingBianHao AS SELECT SBBH, MAX(BianHao) AS MaxBianHao "
                          "FROM C_JianDingRiQi GROUP BY SBBH");
    out << QStringLiteral("CREATE VIEW v_ShiYongBianHao AS SELECT SBBH, MAX(BianHao) AS MaxBianHao "
                          "FROM C_JieYongJiLv WHERE JiLvType = 1 GROUP BY SBBH");
    out << instrumentView(engine);
    out << accessoryView(engine);
    // In stock: no movement line of the instrument is out (state 0).
    out << QStringLiteral("CREATE VIEW v_YiQiRuKu AS\nSELECT IsNoCheck, BianHao, SheBeiBianHao, SheBeiMingCheng, "
                          "XingHaoGuiGe, ChuChangBianHao\nFROM D_YiQiSheBei d\nWHERE NOT EXISTS (SELECT 1 FROM "
                          "C_ChuRuKuJiLu l WHERE l.SheBeiBianHao = d.BianHao AND l.YiQiZhuangTai = 0)");
    // Here the due date is worked out for each record from its own JianDingRiQi and the
    // instrument's present JianDingZhouQi, so changing the period changes the dates of old records
    // too. v_YiQiSheBei shows the stored date instead.
    out << recordView(QStringLiteral("v_JianDingJiLv"), "C_JianDingRiQi",
                      {QStringLiteral("d.JianDingZhouQi"),
                       sql.addMonths(QStringLiteral("r.JianDingRiQi"), QStringLiteral("d.JianDingZhouQi")) +
                           QStringLiteral(" AS XiaCiJianDingRiQi"),
                       QStringLiteral("d.ShiYouBuMen"), QStringLiteral("d.SheBeiZhuangTai")});
    out << recordView(QStringLiteral("v_WeiXiuJiLv"), "C_WeiXiuJiLv");
    out << recordView(QStringLiteral("v_BaoYangJiLu"), "C_BaoYangJiLu");
    // Two names differ by one letter: v_JieYongJiLu lists the rows of the table C_JieYongJiLv,
    // while v_JieYongJiLv, made next, holds the counts per department.
    out << recordView(QStringLiteral("v_JieYongJiLu"), "C_JieYongJiLv");
    out << usageCountView();
    return out;
}

} // namespace tarvex
