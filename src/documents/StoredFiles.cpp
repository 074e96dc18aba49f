/*
 * Keeps whole files as rows of several database tables with the same basic columns, and writes
 * them back to disk for viewing. Each database operation first checks the table name, because that
 * name is pasted into SQL text, while values are passed as bindings. Adding reads the source file
 * into memory and inserts it under a new number in one transaction. Viewing runs the other way:
 * the folder is emptied and made private, the row is read, and its name is turned into a harmless
 * file name before the content is written. Failures come back as a return value plus an optional
 * error text.
 */
#include "documents/StoredFiles.h"

#include "foundation/base/FileUtils.h"
#include "foundation/database/Database.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/database/NextNumber.h"
#include "foundation/database/OpenDatabaseFiles.h"
#include "foundation/records/InputRules.h"
#include "foundation/records/RecordWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvex {

namespace {

// Counted in UTF-8 bytes, not characters: most Chinese characters take three, so 80 of them
// already fill the limit.
constexpr int kMaxNameBytes = 240;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A table name cannot be bound as a parameter, so this check has to come before any statement that
// has the name inserted with arg().
bool validTable(const StoredFileTable& table, QString* error)
{
    if (IsSqlIdentifier(table.table))
        return true;
    setError(error, QStringLiteral("invalid table name: %1").arg(table.table));
    return false;
}

// Covers both control ranges and DEL, the characters Windows forbids in names including both path
// separators, and invisible format characters and line or paragraph separators, which could make a
// name look different from what it is.
bool refusedChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
        return true;
    switch (u) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
    case '/':
    case '\\':
        return true;
    default:
        return c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph;
    }
}

// Replacing comes before trimming, one character for one, so "a:b. ." first becomes "a_b. ." and
// then "a_b". The result may be empty, which callers have to handle.
QString cleanChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(refusedChar(c) ? QChar(u'_') : c);
    // Windows drops trailing dots and spaces; "." and ".." end here too.
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    while (!out.isEmpty() && out.startsWith(u' '))
        out.remove(0, 1);
    return out;
}

// Windows reserves these names whatever extension follows, so only the part before the first dot
// counts: "nul.tar.gz" is compared as "NUL". The port names match as COM or LPT plus exactly one
// digit, so "COM10" passes.
bool reservedDeviceName(const QString& name)
{
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem.at(3).isDigit();
}

// Cuts the end of the stem until the UTF-8 form fits, keeping a short extension.
QString fitLength(const QString& name)
{
    if (name.toUtf8().size() <= kMaxNameBytes)
        return name;
    const int dot = int(name.lastIndexOf(u'.'));
    // A leading dot does not start an extension, and one longer than 16 characters with its dot is
    // treated as part of the stem, so that the suffix cannot use up the budget.
    const QString suffix = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - suffix.size());
    const int budget = kMaxNameBytes - int(suffix.toUtf8().size());
    // The size is measured again after each cut because characters differ in byte length. With 100
    // three-byte characters and ".pdf", the budget is 236, so the stem shrinks to 78 characters
    // (234 bytes) and the name to 238.
    while (!stem.isEmpty() && stem.toUtf8().size() > budget) {
        stem.chop(1);
        // A character outside the basic plane is two UTF-16 units; once its second half is cut,
        // the first must go too or the name would end in an invalid unit.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + suffix;
}

// Relies on the query selecting FileID, FileName and FileExt in that order. It appends, so callers
// clear the list beforehand.
bool readItems(QSqlQuery& q, QList<StoredFileItem>* out, QString* error)
{
    if (q.lastError().isValid()) {
        setError(error, EngineErrorText(q.lastError()));
        return false;
    }
    while (q.next())
        out->append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

} // namespace

const StoredFileTable& CalibrationFileTable()
{
    static const StoredFileTable table{QStringLiteral("JianDingRiQi_File"), true};
    return table;
}

const StoredFileTable& CertificateFileTable()
{
    static const StoredFileTable table{QStringLiteral("C_ZhengShu_File"), true, true};
    return table;
}

const StoredFileTable& StandardFileTable()
{
    static const StoredFileTable table{QStringLiteral("C_BiaoZhun_File"), true, true};
    return table;
}

const StoredFileTable& DocumentFileTable()
{
    static const StoredFileTable table{QStringLiteral("Experience_File"), false, true};
    return table;
}

bool ListStoredFiles(const QSqlDatabase& db, const StoredFileTable& table, int catalogId, QList<StoredFileItem>* out,
                     QString* error, StoredFileOrder order)
{
    // Cleared before the first check, so a refused table or a failed query leaves no items from an
    // earlier call.
    out->clear();
    if (!validTable(table, error))
        return false;
    // FileID closes the second ordering as well, so files with equal extension and name keep a
    // stable order.
    const QString orderBy =
        order == StoredFileOrder::Entered ? QStringLiteral("FileID") : QStringLiteral("FileExt, FileName, FileID");
    QSqlQuery q =
        Exec(db,
             QStringLiteral("SELECT FileID, FileName, FileExt FROM %1 WHERE CatalogID = :CatalogID ORDER BY %2")
                 .arg(table.table, orderBy),
             {{QStringLiteral(":CatalogID"), catalogId}});
    return readItems(q, out, error);
}

bool FindStoredFiles(const QSqlDatabase& db, const StoredFileTable& table, const QString& text,
                     QList<StoredFileItem>* out, QString* error)
{
    out->clear();
    if (!validTable(table, error))
        return false;
    const Dialect dialect(db);
    // The search text reaches the engine as a bound pattern from ContainsPattern; the condition
    // that uses it comes from the dialect, since its form depends on the connected database.
    QSqlQuery q =
        Exec(db,
             QStringLiteral("SELECT FileID, FileName, FileExt FROM %1 WHERE %2 ORDER BY FileExt, FileName, "
                            "FileID")
                 .arg(table.table, dialect.containsCondition(QStringLiteral("FileName"), QStringLiteral(":FileName"))),
             {{QStringLiteral(":FileName"), ContainsPattern(text)}});
    return readItems(q, out, error);
}

QString StoredFileNameLabel()
{
    return QStringLiteral("文件名称");
}

namespace {

QString fileColumnLabel(const QString& column)
{
    if (column.compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0)
        return StoredFileNameLabel();
    if (column.compare(QLatin1String("FileExt"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("扩展名");
    return {};
}

// Rename and add both take their writer from here, so the same column labels are registered for
// either.
RecordWriter fileWriter(const QSqlDatabase& db, const StoredFileTable& table)
{
    RecordWriter writer(db, table.table);
    for (const char* column : {"FileName", "FileExt"})
        writer.label(QString::fromLatin1(column), fileColumnLabel(QString::fromLatin1(column)));
    return writer;
}

// A failed write: the field's message to the user when a rule or the engine refused a value.
void writeFailed(const WriteOutcome& written, QString* error, QString* refusal)
{
    // The error text is set for every failed write, the refusal only when the outcome carries one
    // and the caller asked for it; a caller can thus tell a rejected value from a database
    // failure.
    setError(error, written.message());
    if (written.refusal && refusal)
        *refusal = written.refusal->message;
}

} // namespace

bool RenameStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int fileId, const QString& name,
                      QString* error, QString* refusal)
{
    if (!validTable(table, error))
        return false;
    // The name is passed on untrimmed, unlike in AddStoredFile, and FileExt is not touched.
    const WriteOutcome written =
        fileWriter(db, table).update({{QStringLiteral("FileName"), name}}, {{QStringLiteral("FileID"), fileId}});
    if (!written.ok)
        writeFailed(written, error, refusal);
    return written.ok;
}

// FileID is the sign of success: it stays 0 until the commit has gone through, while the path,
// name and extension may already be filled in when a later step fails.
TFileData AddStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int catalogId, const QString& sourcePath,
                        const QString& name, const QString& operatorName, QString* error, QString* refusal)
{
    TFileData data;
    if (!validTable(table, error))
        return data;
    // Checked before the file is opened; the same text goes to both outputs, so the caller can
    // show it to the user as a refusal.
    const QString openDatabaseFile = OpenDatabaseFileRefusal(sourcePath);
    if (!openDatabaseFile.isEmpty()) {
        setError(error, openDatabaseFile);
        if (refusal)
            *refusal = openDatabaseFile;
        return data;
    }
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1: %2").arg(sourcePath, file.errorString()));
        return data;
    }
    // The whole file is held in memory, and reading ends before the transaction starts, so a slow
    // source does not keep the transaction open.
    const QByteArray content = file.readAll();
    file.close();

    data.FilePath = sourcePath;
    data.FileName = name.trimmed();
    // For "a.b.pdf" the fallback is "a.b" where names are shown without extension, otherwise
    // "a.b.pdf"; only the last suffix is dropped.
    if (data.FileName.isEmpty())
        data.FileName =
            table.nameWithoutExtension ? QFileInfo(sourcePath).completeBaseName() : QFileInfo(sourcePath).fileName();
    data.FileExt = LowerExtension(sourcePath).left(50);
    QList<Binding> values = {{QStringLiteral("CatalogID"), catalogId},    {QStringLiteral("FileType"), catalogId},
                             {QStringLiteral("FileName"), data.FileName}, {QStringLiteral("Operator"), operatorName},
                             {QStringLiteral("FileContent"), content},    {QStringLiteral("FileExt"), data.FileExt}};
    // The column is named only for tables that have it; DocumentFileTable is declared without it,
    // and an insert naming a missing column would fail.
    if (table.hasAddTime)
        values << Binding{QStringLiteral("AddTime"), QDateTime::currentDateTime()};
    // Opened before the number is chosen, so that picking the next FileID and inserting the row
    // belong to the same transaction.
    Transaction t(db);
    const WriteOutcome written = fileWriter(db, table).insertNextNumber(QStringLiteral("FileID"), values);
    if (!written.ok) {
        // The transaction rolls back.
        writeFailed(written, error, refusal);
        return data;
    }
    const int key = written.key.toInt();
    if (!t.commit()) {
        setError(error, t.errorText());
        return data;
    }
    data.FileID = key;
    return data;
}

bool DeleteStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int fileId, QString* error)
{
    if (!validTable(table, error))
        return false;
    const WriteOutcome removed = RecordWriter(db, table.table).remove({{QStringLiteral("FileID"), fileId}});
    if (!removed.ok)
        setError(error, removed.message());
    return removed.ok;
}

// Success and presence are separate: a missing row returns true with found false and leaves name,
// ext and content as they were, so callers must test found before using them.
bool ReadStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int fileId, bool* found, QString* name,
                    QString* ext, QByteArray* content, QString* error)
{
    *found = false;
    if (!validTable(table, error))
        return false;
    QSqlQuery q = Exec(
        db, QStringLiteral("SELECT FileName, FileExt, FileContent FROM %1 WHERE FileID = :FileID").arg(table.table),
        {{QStringLiteral(":FileID"), fileId}});
    if (q.lastError().isValid()) {
        setError(error, EngineErrorText(q.lastError()));
        return false;
    }
    if (q.next()) {
        *found = true;
        *name = q.value(0).toString();
        *ext = q.value(1).toString();
        *content = q.value(2).toByteArray();
    }
    return true;
}

// Takes the part after the last dot: "a.tar.GZ" gives ".gz". Stored extensions and the comparisons
// in DocumentTypes.cpp both rely on this form.
QString LowerExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// The order of steps matters. Separators are unified first so that either kind ends a folder part,
// the device name is checked on the cleaned text, and the length comes last because the "_" prefix
// adds a byte. For example, "..\a/b?.pdf" becomes "b_.pdf" and "nul.txt" becomes "_nul.txt". The
// ext argument matters only when nothing of the name is left.
QString SafeFileName(const QString& storedName, const QString& ext)
{
    QString name = storedName;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    name = cleanChars(name);
    if (!name.isEmpty() && reservedDeviceName(name))
        name.prepend(u'_');
    name = fitLength(name);
    if (!name.isEmpty())
        return name;
    // The extension is cleaned like a name because it is stored data too: "pdf" gives "file.pdf",
    // and ".." cleans to nothing and gives "file".
    QString suffix = cleanChars(ext.section(u'/', -1).section(u'\\', -1));
    if (!suffix.isEmpty() && !suffix.startsWith(u'.'))
        suffix.prepend(u'.');
    return fitLength(QStringLiteral("file") + suffix);
}

QString WriteFileInFolder(const QString& folder, const QString& name, const QString& ext, const QByteArray& content,
                          QString* error)
{
    // Resolves links and "..", so the parent comparison below works on real paths; the result is
    // empty when the folder does not exist.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        setError(error, QStringLiteral("folder not found: %1").arg(folder));
        return {};
    }
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + SafeFileName(name, ext));
    const QFileInfo info(path);
    // Whatever the name, the file must be a direct child of the folder.
    if (QDir::cleanPath(info.absolutePath()) != root || info.fileName().isEmpty()) {
        setError(error, QStringLiteral("refused file name: %1").arg(name));
        return {};
    }
    if (info.isSymLink())
        QFile::remove(path); // never write through a link left in the folder
    // A fresh QFileInfo is needed, since the earlier object may hold cached facts about a link
    // that has just been removed.
    if (QFileInfo(path).isDir()) {
        setError(error, QStringLiteral("a folder has the file's name: %1").arg(path));
        return {};
    }
    QFile file(path);
    // The file is opened with private access before any content goes in, and a write shorter than
    // the content counts as a failure.
    if (!OpenPrivateFile(file, QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        setError(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return {};
    }
    file.close();
    return path;
}

QString WriteStoredFileForViewing(const QSqlDatabase& db, const StoredFileTable& table, int fileId,
                                  const QString& folder, QString* error)
{
    // Files still open in another program stay; that does not stop the view.
    DeleteTree(folder);
    // Comes after the old contents are cleared and before anything is written, so no document
    // lands in a folder that could not be made private.
    if (!MakePrivateFolder(folder)) {
        setError(error, QStringLiteral("folder not made private: %1").arg(folder));
        return {};
    }
    bool found = false;
    QString name;
    QString ext;
    QByteArray content;
    if (!ReadStoredFile(db, table, fileId, &found, &name, &ext, &content, error))
        return {};
    if (!found) {
        setError(error, QStringLiteral("file %1 not found").arg(fileId));
        return {};
    }
    // "Report" with ".pdf" becomes "Report.pdf", which lets the desktop pick a program by
    // extension. Where names already carry their extension, appending would double it.
    if (table.nameWithoutExtension)
        name += ext.trimmed();
    return WriteFileInFolder(folder, name, ext, content, error);
}

} // namespace tarvex
