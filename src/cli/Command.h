#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tarvex {

// Where a command writes and what it reads (stdin for --password-stdin).
struct CliStreams
{
    QTextStream& out;
    QTextStream& err;
    QTextStream& in;
};

// One command of tarvex-cli: a name, a line for `tarvex-cli --help`, its
// options with the text of `tarvex-cli NAME --help`, and what it does. The
// commands are listed in CliCommands() (Cli.h).
class Command
{
public:
    // errorPrefix leads the command's error lines about its arguments; empty: "tarvex-cli NAME".
    Command(QString name, QString description, QString errorPrefix = {});
    virtual ~Command() = default;

    const QString& name() const { return m_name; }
    const QString& description() const { return m_description; }
    const QString& errorPrefix() const { return m_errorPrefix; }

    // Parses args (args[0] the program name, "tarvex-cli NAME") and runs the
    // command. Exit status: 2 on bad arguments, 0 after printing the help.
    int execute(const QStringList& args, CliStreams& io) const;

protected:
    // Adds the command's options and help text (--help is added for it).
    virtual void addOptions(QCommandLineParser& parser) const = 0;
    // Runs on parsed options; returns the exit status.
    virtual int run(const QCommandLineParser& parser, CliStreams& io) const = 0;
    // Whether the command takes arguments besides its options (restore FILE).
    virtual bool takesArguments() const { return false; }

private:
    QString m_name;
    QString m_description;
    QString m_errorPrefix;
};

} // namespace tarvex
