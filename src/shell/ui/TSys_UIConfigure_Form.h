#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "shell/UiConfigStore.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarvex {

// "用户界面配置": the company name, the program's title and the background
// picture of the main window, kept in S_UIConfigure's first row.
class TSys_UIConfigure_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    // Reads the row from the main connection.
    explicit TSys_UIConfigure_Form(QWidget* parent = nullptr);

    // Empty unless reading the row failed.
    QString loadError() const { return m_loadError; }

private:
    void save();
    void choosePicture();
    void clearPicture();
    void showPicture();
    void limitLength(QPlainTextEdit* edit, int maxLength);

    QPlainTextEdit* m_company;
    QPlainTextEdit* m_soft;
    QLabel* m_preview;
    QPushButton* m_clear;
    UiConfig m_config;
    QString m_loadError;
    bool m_changed = false;
};

// Shows the dialog modally; true when it closed with "保存".
bool OpenInterfaceConfiguration(QWidget* parent);

} // namespace tarvex
