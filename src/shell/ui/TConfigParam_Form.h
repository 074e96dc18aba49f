#pragma once

#include "foundation/base/ConnectionSettings.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QMdiArea;
class QToolButton;

namespace tarvex {

// "配置参数": the stored connection settings of the configured type (0 SQLite
// file, 1 PostgreSQL server; the type is not changed here), or the built-in file
// in use when nothing is stored; the instruments' reminder horizon (the one of
// "提醒配置") and two hidden settings. "确  定" tries the new settings first: only
// when the database can be opened, and the record windows on the old connection
// have closed (after asking), are they stored and the main connection moved to
// them; otherwise the old settings and the old connection stay.
class TConfigParam_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    // `windows`: the record windows that work on the main connection.
    explicit TConfigParam_Form(QWidget* parent = nullptr, QMdiArea* windows = nullptr);

    int databaseType() const;

public slots:
    // "确  定".
    void confirm();

private:
    void load();
    void applyType();
    void browsePath();
    void browseServer();
    bool closeRecordWindows();
    void saveWakeDays();

    QComboBox* m_type;
    QLineEdit* m_path;
    QToolButton* m_pathButton;
    QLineEdit* m_server;
    QToolButton* m_serverButton;
    QComboBox* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QSpinBox* m_wakeDays;
    QSpinBox* m_wakeNums;
    QCheckBox* m_autoStart;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QMdiArea* m_windows;
    int m_shownWakeDays = 0;
};

// Shows the parameter dialog; true when new settings were stored and the main
// connection now uses them (the windows of `windows` closed before).
bool RunParameterDialog(QWidget* parent, QMdiArea* windows = nullptr);

} // namespace tarvex
