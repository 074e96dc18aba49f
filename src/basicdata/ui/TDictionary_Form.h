#pragma once

#include "basicdata/DictionaryRules.h"
#include "foundation/ui/windows/TBase_Form.h"

#include <QHash>

class QLabel;
class QPushButton;

namespace tarvex {

class DataGrid;
class RecordNavigator;

// A dictionary editor: a button bar, the table in a grid edited in place, and
// a status line; what it checks and asks follows its descriptor's kind. Each
// editor has a class of its own (see DictionaryForms.h) so that a command
// opens it only once.
class TDictionary_Form : public TBase_Form
{
    Q_OBJECT
public:
    explicit TDictionary_Form(const DictionaryDescriptor& descriptor, QWidget* parent = nullptr);

    const DictionaryDescriptor& descriptor() const { return m_rules.descriptor(); }
    const DictionaryRules& rules() const { return m_rules; }
    RecordSet* recordSet() const { return m_rs; }
    DataGrid* grid() const { return m_grid; }
    // By the name of its command: "First", "Prior", ..., "Delete", "Close"; null when absent.
    QPushButton* button(const QString& command) const { return m_buttons.value(command); }

    // The delete procedure of the editor's kind (reference check, question).
    void deleteCurrent();
    // Hands a value typed into a still open cell editor to the record set.
    void commitPendingEdit();
    QString statusText() const;

protected:
    // The close question of the editor's kind while a row is being edited.
    bool canClose() override;

private:
    void buildBar();
    void showRefusal(const Refusal& refusal);
    void updateStatus();

    DictionaryRules m_rules;
    RecordSet* m_rs;
    DataGrid* m_grid;
    RecordNavigator* m_navigator;
    QLabel* m_status;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace tarvex
