#pragma once

#include "foundation/database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvex::test {

// Columns a descriptor names in one place of the database: a table or view, or the
// result of a statement the program runs (its aliases and looked-up names included).
struct Lookup
{
    QString part = {};      // what of the descriptor names them: "register table", "list"
    QString source = {};    // a table or view; empty when the statement gives the columns
    QString statement = {}; // run with params; its result must hold the columns
    QList<Binding> params = {};
    QStringList columns = {};
    QString error = {}; // the program could not build the statement: its words
};

// Whether the program makes the field's value itself instead of reading it from the
// database, so that no table holds it: the one rule for what is not looked for.
bool MadeByProgram(const QString& field, const QString& fixedText = {});

// What is wrong with one lookup, a line each: the source or the statement that
// cannot be read (with the engine's words), or each column it lacks. Empty when
// everything is found.
QStringList LookupProblems(const QSqlDatabase& db, const Lookup& lookup);

// One descriptor of the program and what it names, found on a database of the
// engine under test (some statements are the engine's own).
struct DescriptorCase
{
    QString name;
    std::function<QList<Lookup>(const QSqlDatabase&)> lookups;
};

// Every descriptor of every family: registers, twin registers, movement windows,
// dictionaries, pickers and their add dialogs, summaries, reminders, the grids'
// column lists, the import's columns, unique values, stored files, catalog trees,
// the rights tree, the tool kinds and the instrument-name dictionary.
QList<DescriptorCase> AllDescriptorCases();

} // namespace tarvex::test
