#pragma once

#include "shell/UserStore.h"

#include <QAbstractTableModel>

namespace tarvex {

// The user manager's read-only list of users.
class UserListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Account, State, Name, Sex, Dept, Duty, Email, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setUsers(QList<UserRecord> users);
    const QList<UserRecord>& users() const { return m_users; }
    // Null when the row is out of range.
    const UserRecord* user(int row) const;
    // -1 when no row holds the user.
    int rowOfUser(int userId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<UserRecord> m_users;
};

} // namespace tarvex
