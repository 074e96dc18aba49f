/*
 * Presents a list of user records as a flat table, one row per user in the order given. setUsers()
 * swaps the whole list inside a model reset, and data() and headerData() serve the fields and
 * titles by the Column values.
 */
#include "shell/UserListModel.h"

namespace tarvex {

void UserListModel::setUsers(QList<UserRecord> users)
{
    beginResetModel();
    m_users = std::move(users);
    endResetModel();
}

// The pointer leads into m_users, so it must not be kept across a call of setUsers().
const UserRecord* UserListModel::user(int row) const
{
    return row >= 0 && row < m_users.size() ? &m_users.at(row) : nullptr;
}

int UserListModel::rowOfUser(int userId) const
{
    for (int row = 0; row < m_users.size(); ++row) {
        if (m_users.at(row).userId == userId)
            return row;
    }
    return -1;
}

int UserListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a valid parent is a cell, and cells have no children in a
    // table.
    return parent.isValid() ? 0 : int(m_users.size());
}

int UserListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UserListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_users.size() || role != Qt::DisplayRole)
        return {};
    const UserRecord& u = m_users.at(index.row());
    switch (index.column()) {
    case Account:
        return u.account;
    case State:
        return UserStateText(u.userState);
    case Name:
        return u.name;
    case Sex:
        return u.sex;
    case Dept:
        return u.dept;
    case Duty:
        return u.duty;
    case Email:
        return u.email;
    default:
        return {};
    }
}

QVariant UserListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles must stay in the order of the Column values, or headings and data() no longer
    // match.
    static const char* const titles[ColumnCount] = {"登录名", "使用状态", "真名", "性别", "部门", "职务", "电子信箱"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

} // namespace tarvex
