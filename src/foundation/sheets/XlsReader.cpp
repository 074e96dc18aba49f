/*
 * Reads .xls workbooks through a separate helper program, whose output arrives as frames on a
 * pipe. open runs the helper once for the sheet names and keeps them with the path; each readRows
 * that passes its checks runs it again for one sheet. Both go through runReader, which limits the
 * helper, hands on its frames and judges how it ended.
 */
#include "foundation/sheets/XlsReader.h"

#include "foundation/base/Log.h"
#include "foundation/sheets/SheetFrames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace tarvex {

namespace {

// Shared by all XlsReader objects. runReader copies it at the start, so a change reaches the next
// run, not one under way.
SheetReaderLimits g_limits;

// The reader's exit status when it ran out of memory (sheetreader_main.cpp).
constexpr int kOutOfMemory = 3;

// Both texts go into one arg call, so a "%2" within the path is not taken for a placeholder.
QString cannotRead(const QString& path, const QString& why)
{
    return QStringLiteral("无法读取该工作簿 %1：%2。").arg(path, why);
}

void limitChild(const SheetReaderLimits& limits)
{
    // Only async-signal-safe calls: this runs between fork and exec.
    const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
    // Soft and hard limit are equal. Allocations beyond it fail inside the helper, which can then
    // report kOutOfMemory itself.
    setrlimit(RLIMIT_AS, &memory);
    // The soft limit sends SIGXCPU and the hard one, a second later, SIGKILL: with 10 seconds, at
    // 10 and 11 seconds of processor time.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &none); // it writes to its pipe only
    // The kernel kills the helper when the thread that started it ends, so none is left running.
    // The setting survives the exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Runs the reader and hands each frame to onFrame (false: stop, the reader is
// ended). An error frame ends as a refusal with its text. Returns false with
// *error when the workbook could not be read.
bool runReader(const QString& path, const QStringList& arguments, int maxColumns,
               const std::function<bool(const SheetFrames::Reader&)>& onFrame, QString* error)
{
    const SheetReaderLimits limits = g_limits;
    const QString program = XlsReader::helperPath();
    if (!QFileInfo(program).isExecutable()) {
        *error = cannotRead(path, QStringLiteral("找不到读取程序 %1").arg(QDir::toNativeSeparators(program)));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Nothing here reads standard error, so it is discarded rather than collected in QProcess's
    // buffer.
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child, so the limits bind the helper and not this application.
    process.setChildProcessModifier([limits] { limitChild(limits); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        *error = cannotRead(path, QStringLiteral("读取程序无法启动(%1)").arg(process.errorString()));
        return false;
    }
    // Ends the helper if it still runs, logs the technical reason and gives the user the other
    // text. It returns false so that callers can return its result directly.
    const auto fail = [&](const QString& why, const QString& logged) {
        process.kill();
        process.waitForFinished();
        WriteLog(QStringLiteral("tarvex-sheetreader %1: %2").arg(path, logged));
        *error = cannotRead(path, why);
        return false;
    };
    SheetFrames::Reader reader(maxColumns);
    bool ended = false;
    // Null until an error frame comes; after that frame, as after End, further output counts as
    // garbled.
    QString refusal;
    for (;;) {
        // Output is taken before the state is looked at, so what the helper wrote just before
        // exiting is still read.
        const QByteArray chunk = process.readAllStandardOutput();
        if (!chunk.isEmpty()) {
            if (ended || !refusal.isNull())
                return fail(QStringLiteral("读取结果有误，文件可能已损坏"),
                            QStringLiteral("data after the last frame"));
            reader.feed(chunk);
            SheetFrames::Reader::Next next;
            // A chunk may hold several frames or only part of one; the loop takes the complete
            // ones and the rest waits in the reader for the next chunk.
            while ((next = reader.next()) == SheetFrames::Reader::Next::Frame) {
                if (ended || !refusal.isNull())
                    return fail(QStringLiteral("读取结果有误，文件可能已损坏"),
                                QStringLiteral("a frame after the last one"));
                if (reader.type() == SheetFrames::Type::End) {
                    ended = true;
                } else if (reader.type() == SheetFrames::Type::Error) {
                    refusal = reader.text();
                } else if (!onFrame(reader)) {
                    // A stop asked for by onFrame counts as success, so the exit status is not
                    // looked at. A callback that stops because of an error must note that itself,
                    // as readRows does.
                    process.kill();
                    process.waitForFinished();
                    return true;
                }
            }
            if (next == SheetFrames::Reader::Next::Bad)
                return fail(QStringLiteral("读取结果有误，文件可能已损坏"), reader.problem());
            continue;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        // False means a timeout or that the helper has ended, and the state tells them apart. The
        // wait starts afresh after each chunk, so it limits silence, not the whole run.
        if (!process.waitForReadyRead(limits.idleMilliseconds) && process.state() != QProcess::NotRunning)
            return fail(QStringLiteral("读取超过%1秒没有进展，已停止(工作簿过大或已损坏)")
                            .arg(limits.idleMilliseconds / 1000.0),
                        QStringLiteral("no output for %1 ms").arg(limits.idleMilliseconds));
    }
    process.waitForFinished();
    const bool crashed = process.exitStatus() != QProcess::NormalExit;
    const int code = process.exitCode();
    // The helper's own message is used only with exit code 1 and no bytes left over; an empty one
    // falls through to the messages below.
    if (!crashed && code == 1 && !refusal.isEmpty() && reader.pending() == 0) {
        *error = refusal.left(2000);
        return false;
    }
    // All four conditions are needed: without the End frame or with bytes left over, a stream cut
    // short would pass for a complete sheet.
    if (!crashed && code == 0 && ended && reader.pending() == 0)
        return true;
    // The shift turns bytes into MB: 536870912 >> 20 gives 512.
    if (!crashed && code == kOutOfMemory)
        return fail(QStringLiteral("读取所需内存超过限制(%1 MB)，工作簿过大或已损坏").arg(limits.memoryBytes >> 20),
                    QStringLiteral("out of memory"));
    if (crashed)
        return fail(QStringLiteral("读取程序意外终止，文件可能已损坏或超出了读取的内存、时间限制"),
                    QStringLiteral("crashed or was killed by a limit"));
    return fail(QStringLiteral("读取程序意外结束(退出码 %1)，文件可能已损坏").arg(code),
                QStringLiteral("exit code %1, %2 bytes left, %3")
                    .arg(code)
                    .arg(reader.pending())
                    .arg(ended ? "ended" : "no end"));
}

} // namespace

SheetReaderLimits XlsReader::limits()
{
    return g_limits;
}

void XlsReader::setLimits(const SheetReaderLimits& limits)
{
    g_limits = limits;
}

QString XlsReader::helperPath()
{
    // The variable takes precedence; otherwise the helper is expected beside the application's own
    // executable.
    const QString named = qEnvironmentVariable("TARVEX_SHEETREADER");
    if (!named.isEmpty())
        return named;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvex-sheetreader"));
}

void XlsReader::close()
{
    m_path.clear();
    m_sheetNames.clear();
}

bool XlsReader::open(const QString& path)
{
    close();
    m_error.clear();
    // Collected apart from m_sheetNames, so a failed open leaves the reader closed, without a
    // partial list.
    QStringList names;
    const bool ok = runReader(
        path, {QStringLiteral("--sheets"), path}, 1,
        [&](const SheetFrames::Reader& frame) {
            // Names past the cap are dropped without an error, and reading goes on.
            if (frame.type() == SheetFrames::Type::SheetName && names.size() < 65536)
                names.append(frame.text());
            return true;
        },
        &m_error);
    if (!ok)
        return false;
    m_path = path;
    m_sheetNames = names;
    return true;
}

// Rows reach onRow while the helper is still running, so a false result may follow rows already
// handed out; the caller must then discard them.
bool XlsReader::readRows(int sheetIndex, int maxColumn, const WorkbookRowHandler& onRow)
{
    if (m_path.isEmpty() || sheetIndex < 0 || sheetIndex >= m_sheetNames.size()) {
        // Sheets count from 0 in the code and from 1 in the message: index 2 is reported as 3.
        m_error = QStringLiteral("工作簿中没有第%1个工作表。").arg(sheetIndex + 1);
        return false;
    }
    if (maxColumn < 1 || maxColumn > 256) {
        m_error = QStringLiteral("工作表“%1”：列数%2超出范围。").arg(m_sheetNames[sheetIndex]).arg(maxColumn);
        return false;
    }
    // Starting at 0 makes row 1 the lowest accepted. After row 5, row 9 is fine, but 5 or 4 stops
    // the reading.
    int lastRow = 0;
    bool disordered = false;
    const bool ok = runReader(
        m_path, {QStringLiteral("--rows"), QString::number(sheetIndex), QString::number(maxColumn), m_path}, maxColumn,
        [&](const SheetFrames::Reader& frame) {
            // Rows come in the sheet's order, each once; anything else is a garbled stream.
            if (frame.type() != SheetFrames::Type::Row || frame.row() <= lastRow) {
                disordered = true;
                return false;
            }
            lastRow = frame.row();
            return onRow(frame.row(), frame.cells());
        },
        &m_error);
    // Checked ahead of ok, because runReader returns true when the callback stops it.
    if (disordered) {
        WriteLog(QStringLiteral("tarvex-sheetreader %1: frames out of order after row %2").arg(m_path).arg(lastRow));
        m_error = cannotRead(m_path, QStringLiteral("读取结果有误，文件可能已损坏"));
        return false;
    }
    return ok;
}

} // namespace tarvex
