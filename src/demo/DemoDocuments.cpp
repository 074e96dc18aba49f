/*
 * Fills the demo's file tables with small documents built in memory. Four helpers each turn a
 * colour, a line or a title into the bytes of one format, and documents() picks the helper by file
 * extension and queues the bytes as a row. It writes a catalog tree and its files first, then
 * attaches files to the certificates and standards it reads back from the database, so those rows
 * must be written before it runs. It makes no random draw, so it leaves the generator's sequence
 * where it was.
 */
#include "demo/DemoGenerator.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace tarvex::demo {

namespace {

// A small scan-like picture: a frame, a coloured band and a few lines. No text:
// the command line has no fonts (no GUI application).
QByteArray picture(QRgb band, const char* format = "PNG")
{
    QImage image(240, 170, QImage::Format_RGB32);
    image.fill(qRgb(250, 250, 246));
    QPainter p(&image);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(6, 6, 227, 157);
    p.fillRect(12, 12, 216, 28, QColor(band));
    p.setPen(QColor(180, 180, 180));
    for (int y = 56; y < 150; y += 14)
        p.drawLine(20, y, 220, y);
    // Painting is ended before the image is saved, so that the painter has finished with it when
    // it is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A one-page PDF holding a line of Latin text.
QByteArray pdf(const QByteArray& line)
{
    // The line goes into a PDF string literal unescaped, so it must hold no backslash or
    // unbalanced parenthesis.
    const QByteArray content = "BT /F1 18 Tf 72 720 Td (" + line + ") Tj ET";
    // Object n of the PDF sits at index n - 1, and the references such as "4 0 R" rely on this
    // order. Length counts the content alone, without the line breaks around it.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended: the header is 9 bytes long, so object
        // 1 is listed as 0000000009.
        offsets << int(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = int(out.size());
    // The table has one entry more than there are objects, because entry 0 heads the free list.
    // Each entry must be exactly 20 bytes, which is why a space stands before the line break.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A Word-readable document (RTF) with a title.
QByteArray document(const QString& title)
{
    QByteArray escaped;
    for (QChar c : title)
        escaped += c.unicode() < 128 ? QByteArray(1, char(c.unicode()))
                                     : "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}\\f0\\fs32 " + escaped + "\\par}";
}

// A sheet that spreadsheet programs read (tab-separated).
QByteArray sheet(const QString& title)
{
    return (title + QStringLiteral("\n序号\t名称\t数量\n1\t全站仪\t2\n2\t水准仪\t3\n")).toUtf8();
}

} // namespace

bool Generator::documents()
{
    const QDateTime added(m_today.addMonths(-3), QTime(9, 30));
    // The document manager's catalogs and files, after whatever the database holds.
    const int catalogBase = maxKey("Experience_Catalog", "ID");
    struct Cat
    {
        int id, parent;
        const char* name;
        const char* code;
    };
    const Cat cats[] = {{1, 0, "质量体系文件", "01"},
                        {2, 1, "程序文件", "0101"},
                        {3, 1, "作业指导书", "0102"},
                        {4, 0, "检定规程", "02"},
                        {5, 0, "仪器操作手册", "03"}};
    BatchInsert tree(m_db, "Experience_Catalog", cols("ID,ParentID,Name,Code"));
    // Ids and parents are shifted by the same base, while a root keeps parent 0. With a base of
    // 10, the second row gets ID 12 and parent 11.
    for (const Cat& c : cats)
        tree.add({catalogBase + c.id, c.parent ? catalogBase + c.parent : 0, u(c.name), u(c.code)});

    struct Doc
    {
        int cat;
        const char* name;
        const char* ext;
    };
    const Doc docs[] = {{1, "质量手册", ".doc"},
                        {2, "仪器设备管理程序", ".doc"},
                        {2, "量值溯源程序", ".doc"},
                        {2, "期间核查程序", ".pdf"},
                        {3, "全站仪期间核查作业指导书", ".doc"},
                        {3, "仪器设备一览表", ".xls"},
                        {4, "JJG 100-2003 全站型电子速测仪", ".pdf"},
                        {4, "JJG 425-2003 水准仪", ".pdf"},
                        {5, "全站仪操作步骤", ".png"},
                        {5, "水准仪使用说明", ".jpg"}};
    BatchInsert files(m_db, "Experience_File", cols("FileID,CatalogID,FileType,FileName,FileExt,FileContent,Operator"));
    int fileId = maxKey("Experience_File", "FileID");
    for (const Doc& d : docs) {
        const QString name = u(d.name);
        const QByteArray ext(d.ext);
        // The last branch also takes any extension not named before it and gives it PNG bytes.
        const QByteArray bytes = ext == ".pdf"   ? pdf("Tarvex demo document")
                                 : ext == ".xls" ? sheet(name)
                                 : ext == ".doc" ? document(name)
                                 : ext == ".jpg" ? picture(qRgb(40, 90, 150), "JPG")
                                                 : picture(qRgb(40, 90, 150));
        files.add({++fileId, catalogBase + d.cat, catalogBase + d.cat, name, QString::fromLatin1(ext), bytes,
                   QStringLiteral("Admin")});
    }

    // Scans of the first certificates and the texts of the first standards.
    BatchInsert certFiles(m_db, "C_ZhengShu_File",
                          cols("FileID,CatalogID,FileType,FileName,FileExt,FileContent,Operator,AddTime"));
    int certFileId = maxKey("C_ZhengShu_File", "FileID");
    QSqlQuery certs = Exec(m_db, QStringLiteral("SELECT ZhengShuID FROM D_ZhengShuInfo ORDER BY ZhengShuID"));
    // With eight or more certificates this adds 12 rows: a scan for each of the first eight and a
    // second document for n = 0, 2, 4 and 6. With no certificates it adds none.
    for (int n = 0; certs.next() && n < 8; ++n) {
        const int owner = certs.value(0).toInt();
        certFiles.add({++certFileId, owner, owner, u("证书扫描件"), QStringLiteral(".png"), picture(qRgb(160, 40, 40)),
                       QStringLiteral("Admin"), added});
        if (n % 2 == 0)
            certFiles.add({++certFileId, owner, owner, u("换证通知"), QStringLiteral(".doc"), document(u("换证通知")),
                           QStringLiteral("Admin"), added});
    }
    BatchInsert stdFiles(m_db, "C_BiaoZhun_File",
                         cols("FileID,CatalogID,FileType,FileName,FileExt,FileContent,Operator,AddTime"));
    int stdFileId = maxKey("C_BiaoZhun_File", "FileID");
    QSqlQuery stds = Exec(m_db, QStringLiteral("SELECT BiaoZhunID FROM D_BiaoZhunInfo ORDER BY BiaoZhunID"));
    for (int n = 0; stds.next() && n < 6; ++n) {
        const int owner = stds.value(0).toInt();
        stdFiles.add({++stdFileId, owner, owner, u("标准文本"), QStringLiteral(".pdf"), pdf("Tarvex demo standard"),
                      QStringLiteral("Admin"), added});
        stdFiles.add({++stdFileId, owner, owner, u("备案回执"), QStringLiteral(".jpg"),
                      picture(qRgb(30, 120, 80), "JPG"), QStringLiteral("Admin"), added});
    }
    // Every batch is flushed even after one has failed, and m_error keeps the first failure. A
    // batch added to this method must join this list.
    for (BatchInsert* b : {&tree, &files, &certFiles, &stdFiles})
        if (!b->flush() && m_error.isEmpty())
            m_error = b->error();
    return m_error.isEmpty();
}

} // namespace tarvex::demo
