#include "foundation/base/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tarvex {

namespace {
QString sectionName(const QString& trimmed)
{
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return {};
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}
} // namespace

bool IniFile::load(const QString& path, QString* error)
{
    m_lines.clear();
    m_exists = QFile::exists(path);
    if (!m_exists)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    if (m_bom)
        bytes.remove(0, 3);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    m_gbk = utf8.hasError();
    if (m_gbk) {
        QStringDecoder gbk("GBK");
        text = gbk.decode(bytes);
    }
    m_newline = text.contains(QStringLiteral("\r\n")) || !text.contains(QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                           : QStringLiteral("\n");
    QStringList rawLines = text.split(QLatin1Char('\n'));
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast();

    QString current;
    for (QString raw : rawLines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line{raw, current, {}, {}};
        const QString trimmed = raw.trimmed();
        const QString section = sectionName(trimmed);
        if (!section.isEmpty()) {
            current = section;
            line.section = section;
        } else if (!trimmed.isEmpty() && !isComment(trimmed)) {
            const int eq = raw.indexOf(QLatin1Char('='));
            if (eq > 0) {
                line.key = raw.left(eq).trimmed();
                line.value = raw.mid(eq + 1);
            }
        }
        m_lines.append(line);
    }
    return true;
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0 &&
            l.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findSectionEnd(const QString& section) const
{
    int end = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0 && !m_lines[i].raw.trimmed().isEmpty())
            end = i + 1;
    }
    return end;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const int i = findKey(section, key);
    return i < 0 ? fallback : m_lines[i].value;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const int i = findKey(section, key);
    if (i >= 0) {
        Line& l = m_lines[i];
        l.raw = l.raw.left(l.raw.indexOf(QLatin1Char('=')) + 1) + value;
        l.value = value;
        return;
    }
    Line line{key + QLatin1Char('=') + value, section, key, value};
    const int end = findSectionEnd(section);
    if (end >= 0) {
        m_lines.insert(end, line);
        return;
    }
    if (!m_lines.isEmpty() && !m_lines.last().raw.trimmed().isEmpty())
        m_lines.append(Line{QString(), m_lines.last().section, {}, {}});
    m_lines.append(Line{QLatin1Char('[') + section + QLatin1Char(']'), section, {}, {}});
    m_lines.append(line);
}

bool IniFile::canHold(const QString& value, QString* why) const
{
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            if (why)
                *why = c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
                               c == QChar::ParagraphSeparator
                           ? QStringLiteral("值中不能有换行符")
                           : QStringLiteral("值中不能有控制字符 (U+%1)").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            return false;
        }
    if (m_gbk) {
        QStringEncoder gbk("GBK");
        QStringDecoder back("GBK");
        const QByteArray bytes = gbk.encode(value);
        const QString readBack = back.decode(bytes);
        if (gbk.hasError() || readBack != value) {
            if (why)
                *why = QStringLiteral("值中有 GBK 编码的配置文件不能保存的字符");
            return false;
        }
    }
    return true;
}

QString IniFile::text() const
{
    QString out;
    for (const Line& l : m_lines)
        out += l.raw + m_newline;
    return out;
}

bool IniFile::save(const QString& path, QString* error) const
{
    QByteArray bytes;
    if (m_gbk) {
        QStringEncoder gbk("GBK");
        bytes = gbk.encode(text());
    } else {
        bytes = (m_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text().toUtf8();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // QSaveFile keeps the old file's permissions on some platforms; make sure.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace tarvex
