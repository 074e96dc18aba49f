#pragma once

#include <QString>

namespace tarvex {

// Tools and fixtures share D_BiaoZhunWuZhi; TaiZhangType tells them apart.
enum class ToolType { Tool = 1, Fixture = 2 };

// What differs between the tools and the fixtures windows.
struct ToolKind
{
    ToolType type;
    QString ledgerClass;   // the ledger window's class (its objectName)
    QString ledgerCaption; // its caption
    QString ledgerCommand; // the main window's command that opens it
    QString queryClass;
    QString queryCaption;
    QString queryCommand;
    QString countLabel; // beside the query's count box
};

const ToolKind& ToolKindOf(ToolType type);

} // namespace tarvex
