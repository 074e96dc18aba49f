#pragma once

#include "foundation/database/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace tarvex {

// An instrument as the movement windows show it.
struct MovementInstrument
{
    int bianHao = 0;
    QString code;          // SheBeiBianHao, the management number
    QString factoryNumber; // ChuChangBianHao
    QString name;
    QString model;
    QString state;            // SheBeiZhuangTai
    QVariant nextCalibration; // XiaCiJianDingRiQi
};

// The values of one movement line as the line dialog writes them.
struct MovementLine
{
    QVariant lineId; // null: a new line
    QVariant registrationId;
    int instrument = 0;
    QVariant takeOut;    // LingYongRiQi
    QString takeOutText; // LingYongWeiZhi
    QVariant returned;   // GuiHuanRiQi
    QString returnText;  // GuiHuanWeiZhi
};

// What writing a line came to.
struct LineWrite
{
    enum class Outcome { Written, AlreadyOut, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QVariant lineId;
    // AlreadyOut: the message naming the instrument; Refused: the message naming the field the
    // engine refused (its own words are logged); Failed: the database's text
    QString message;
    QString field; // Refused: the column refused (LingYongWeiZhi, ...; JieYongBuMen of the usage record)
};

// The stock and borrowing registrations and their lines, as plain statements.
// No messages are shown here.
class MovementStore
{
public:
    explicit MovementStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Takes one instrument out on a registration, in a transaction of its own:
    // the line (today, state 0) and, when usageDepartment is given, a usage
    // record (JiLvType 1) dated today. An instrument out on another line
    // meanwhile is refused; the check runs inside the transaction after the
    // instrument is locked, so two users taking it at once give one line.
    LineWrite takeOut(const QVariant& registrationId, int instrument, const QString& account,
                      const std::optional<QString>& usageDepartment,
                      const QDateTime& now = QDateTime::currentDateTime());
    // Adds (lineId null) or rewrites a line as the line dialog does, with the same guard when
    // the line is out afterwards.
    LineWrite writeLine(const MovementLine& line, const QString& account,
                        const QDateTime& now = QDateTime::currentDateTime());

    // Inside the caller's transaction: whether the instrument is out on a line
    // other than exceptLine. Locks the instrument's movements first
    // (PostgreSQL) so that the answer holds until the transaction ends.
    bool lockAndCheckOut(int instrument, const QVariant& exceptLine, bool* out, QString* error);
    bool isOut(int instrument, const QVariant& exceptLine = {}) const;
    // Inside the caller's transaction: keeps other users from taking the
    // instrument out until it ends (PostgreSQL; SQLite's write transaction does that already).
    bool lockInstrument(int instrument, QString* error = nullptr);

    // Deletes a registration and its lines in one transaction; usage records stay.
    bool deleteRegistration(const QVariant& registrationId, QString* error);
    // Whether another registration than exceptId has this number.
    bool numberTaken(const QString& number, const QVariant& exceptId, QString* error = nullptr) const;

    bool readInstrument(int bianHao, MovementInstrument* out) const;

    // The instruments not out (v_YiQiRuKu), narrowed by a text contained in the
    // management number, factory number, name or model, case ignored; ordered by key.
    struct ListQuery
    {
        QString select;
        QList<Binding> params;
    };
    ListQuery inStockQuery(const QString& search, const QString& columns = QStringLiteral("*")) const;

private:
    QSqlDatabase m_db;
};

} // namespace tarvex
