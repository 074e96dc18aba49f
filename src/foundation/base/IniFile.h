#pragma once

#include <QString>
#include <QStringList>

namespace tarvex {

// A small INI reader/writer that keeps everything it does not touch byte for
// byte: other sections, other keys, comments, order and line ends. Section and
// key names match without regard to case. Files are read as UTF-8, or as GBK
// when they are not valid UTF-8 (files written by older programs), and written
// back in the encoding they were read in.
class IniFile
{
public:
    // Loads a file; a missing file gives an empty document (exists() false).
    // Returns false when the file exists but cannot be read.
    bool load(const QString& path, QString* error = nullptr);

    bool exists() const { return m_exists; }
    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;

    // Replaces the value in place, or adds the key at the end of its section
    // (creating the section at the end of the file when missing).
    void setValue(const QString& section, const QString& key, const QString& value);
    // Whether the file can carry the value on one line and read it back as it
    // is: no line breaks or other control characters, and, in a GBK file, only
    // characters GBK has. False with why (Chinese, for the user) otherwise.
    bool canHold(const QString& value, QString* why = nullptr) const;

    // Writes atomically; the file is readable and writable by its owner only,
    // since it may hold an enciphered password.
    bool save(const QString& path, QString* error = nullptr) const;

    QString text() const;

private:
    struct Line
    {
        QString raw;     // the line as read, without its line end
        QString section; // section the line belongs to (for key lines)
        QString key;     // empty for non-key lines
        QString value;
    };
    int findKey(const QString& section, const QString& key) const;
    int findSectionEnd(const QString& section) const; // index after the section's last line, -1 if none

    QList<Line> m_lines;
    QString m_newline = QStringLiteral("\r\n");
    bool m_gbk = false;
    bool m_bom = false;
    bool m_exists = false;
};

} // namespace tarvex
