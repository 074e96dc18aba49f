#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tarvex {

// One of the tables that hold whole files (FileID, CatalogID, FileType,
// FileName, FileExt, FileContent, Operator and, for some, AddTime). The owner
// of a file (a calibration record, a certificate, a standard, a catalog of the
// document manager) is its CatalogID.
struct StoredFileTable
{
    QString table;
    bool hasAddTime = true;
    // FileName is shown without the extension, and a viewed copy is named
    // FileName + FileExt (the calibration files keep the extension in the name).
    bool nameWithoutExtension = false;
};

// JianDingRiQi_File: the files of a calibration record (CatalogID = C_JianDingRiQi.BianHao).
const StoredFileTable& CalibrationFileTable();
// C_ZhengShu_File: the files of a certificate (CatalogID = the certificate).
const StoredFileTable& CertificateFileTable();
// C_BiaoZhun_File: the files of a standard (CatalogID = the standard).
const StoredFileTable& StandardFileTable();
// Experience_File: the document manager's files (CatalogID = the catalog), without AddTime.
const StoredFileTable& DocumentFileTable();

// A stored file as the lists show it.
struct StoredFileItem
{
    int fileId = 0;
    QString name;
    QString ext;
};

// The in-memory description of a file the add dialog stored.
struct TFileData
{
    int FileID = 0;
    QString FilePath;
    QString FileName;
    QString FileExt;
};

enum class StoredFileOrder { Entered, TypeAndName };

// The files of one owner (CatalogID), in the order they were entered or by
// extension and name.
bool ListStoredFiles(const QSqlDatabase& db, const StoredFileTable& table, int catalogId, QList<StoredFileItem>* out,
                     QString* error, StoredFileOrder order = StoredFileOrder::Entered);
// The files of every owner whose FileName contains the text (every file for an
// empty text), by extension and name.
bool FindStoredFiles(const QSqlDatabase& db, const StoredFileTable& table, const QString& text,
                     QList<StoredFileItem>* out, QString* error);
// refusal (when given) takes the user's message for a name the table cannot
// hold as given (too long, a control character), checked before writing and
// read from the engine's refusal; error then holds the same text.
bool RenameStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int fileId, const QString& name,
                      QString* error, QString* refusal = nullptr);

// Stores the file at sourcePath for the owner, with FileID = the next free
// number, FileType = catalogId, FileName = name trimmed (the source's file name,
// without its extension where the table shows names so, when that leaves nothing), FileExt = the source's extension in
// lower case, Operator and AddTime = now, in one transaction. Returns what was stored; FileID 0 and error when nothing
// was; refusal as for RenameStoredFile.
TFileData AddStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int catalogId, const QString& sourcePath,
                        const QString& name, const QString& operatorName, QString* error, QString* refusal = nullptr);

// How the windows name a stored file's name in their messages.
QString StoredFileNameLabel();

bool DeleteStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int fileId, QString* error);

// FileName, FileExt and FileContent of one file; found is false when there is no such row.
bool ReadStoredFile(const QSqlDatabase& db, const StoredFileTable& table, int fileId, bool* found, QString* name,
                    QString* ext, QByteArray* content, QString* error);

// The extension of a path in lower case with its dot; empty when it has none.
QString LowerExtension(const QString& path);

// A stored name made into a plain file name: only its last path component,
// control characters and characters that file systems refuse replaced by "_",
// no trailing dots or spaces (so never "." or ".."), not a reserved device
// name, at most 240 bytes in UTF-8 (the end of the name before its extension
// is cut). Chinese and other letters stay. Nothing left gives "file" + ext.
QString SafeFileName(const QString& storedName, const QString& ext = {});

// Writes content into folder under SafeFileName(name, ext), refusing any path
// that would lie outside the folder, readable by its owner only. Returns the
// file's path, empty on failure.
QString WriteFileInFolder(const QString& folder, const QString& name, const QString& ext, const QByteArray& content,
                          QString* error);

// Empties folder (sub-folders too; files still open elsewhere stay) and writes
// the stored file into it under its FileName (made safe). Returns the path, or
// empty when the file is missing or could not be written.
QString WriteStoredFileForViewing(const QSqlDatabase& db, const StoredFileTable& table, int fileId,
                                  const QString& folder, QString* error);

} // namespace tarvex
