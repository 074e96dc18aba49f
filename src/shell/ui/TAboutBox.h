#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"

namespace tarvex {

// "版本信息": the program's icon, name and the operating system.
class TAboutBox : public TBase_Dialog
{
    Q_OBJECT
public:
    // operatingSystem: name and version; empty when it could not be read.
    explicit TAboutBox(const QString& operatingSystem, QWidget* parent = nullptr);
};

// Shows the about dialog modally; when the operating system cannot be read it
// says so first.
void ShowAboutBox(QWidget* parent);

} // namespace tarvex
