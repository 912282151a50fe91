// Conversions between Qt and UNO values, and the local UNO runtime.

#include "WordAppDetail.h"

using namespace wordproc_detail;

namespace wordproc_detail {

OUString ou(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size());
}

QString qs(const OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

OUString fileUrl(const QString &path)
{
    return ou(QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()));
}

beans::PropertyValue prop(const char *name, const Any &value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Writer separates paragraphs with "\n"; the layer speaks Word's "\r".
QString fromOffice(const OUString &s)
{
    QString t = qs(s);
    t.replace(u'\n', u'\r');
    return t;
}

// Writer's insertString splits paragraphs at "\r".
OUString toOffice(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    s.replace(u'\n', u'\r');
    s.replace(u'\v', u'\n');
    return ou(s);
}

const Reference<uno::XComponentContext> &localContext()
{
    static Reference<uno::XComponentContext> ctx;
    static std::once_flag once;
    std::call_once(once, [] {
        // Must be known before the first UNO call, or the bridge lacks the office's types.
        OUString value;
        if (!rtl::Bootstrap::get("URE_BOOTSTRAP", value))
            rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:" QLM_LO_PROGRAM_DIR "/fundamentalrc");
        ctx = cppu::defaultBootstrap_InitialComponentContext();
    });
    return ctx;
}

util::DateTime toOfficeTime(const QDateTime &dt)
{
    util::DateTime t;
    t.Year = sal_Int16(dt.date().year());
    t.Month = sal_uInt16(dt.date().month());
    t.Day = sal_uInt16(dt.date().day());
    t.Hours = sal_uInt16(dt.time().hour());
    t.Minutes = sal_uInt16(dt.time().minute());
    t.Seconds = sal_uInt16(dt.time().second());
    return t;
}

QString cellName(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// The office's filter for a file ending; empty for an ending it does not write.
QString filterFor(const QString &suffix)
{
    const QString s = suffix.toLower();
    if (s == QLatin1String("docx"))
        return QStringLiteral("MS Word 2007 XML");
    if (s == QLatin1String("dot"))
        return QStringLiteral("MS Word 97 Vorlage");
    if (s == QLatin1String("rtf"))
        return QStringLiteral("Rich Text Format");
    if (s == QLatin1String("txt"))
        return QStringLiteral("Text");
    if (s == QLatin1String("odt"))
        return QStringLiteral("writer8");
    if (s == QLatin1String("pdf"))
        return QStringLiteral("writer_pdf_Export");
    if (s == QLatin1String("doc"))
        return QStringLiteral("MS Word 97");
    return QString();
}

} // namespace wordproc_detail
