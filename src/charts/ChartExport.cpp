/*
 * Turns chart data into pictures on paper colours: on a painter, as PNG, SVG or PDF bytes, as a
 * file, or as a flat ODF text document. Every output goes through render, which lays the chart out
 * in a scene 1000 units wide with the target's proportions and then scales that scene into the
 * target. Within render the note is placed first at the bottom, and either the chart or an
 * empty-chart message fills the space above it. save checks the name's ending before drawing
 * anything and hands the finished bytes to SafeSave::saveWhole. printDocument embeds a PNG drawn
 * without captions and writes the title and note as the document's own paragraphs.
 */
#include "ChartPanel.h"

#include "SafeSave.h"

#include <QBuffer>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace Charts {

namespace {

// The width a chart is laid out at before it is scaled into its target: labels and legend are
// sized as on a screen, whatever the device.
constexpr double kLayoutWidth = 1000;

// Adds black text wrapped to `width` at x = 12; callers pass the scene width minus 24, so the text
// keeps a 12-unit margin on each side.
QGraphicsTextItem *addText(QGraphicsScene &scene, const QString &text, const QFont &font, double width, double top)
{
    QGraphicsTextItem *item = scene.addText(text, font);
    item->setDefaultTextColor(Qt::black);
    item->setTextWidth(width);
    item->setPos(12, top);
    return item;
}

// Draws the chart into `target`; with `captions` its title above and its note below.
void render(const ChartData &data, QPainter &painter, const QRectF &target, bool captions)
{
    const double width = kLayoutWidth;
    // The scene takes the target's shape at the fixed width: a 1200 × 750 target gives a 1000 ×
    // 625 scene.
    const double height = width * target.height() / target.width();
    QGraphicsScene scene(0, 0, width, height);
    scene.setBackgroundBrush(Qt::white);
    const QFont font;
    // `bottom` is the lower edge of the space left for the chart; the note is laid out first so it
    // can shrink that space. A 40-unit-high note on a 625 scene moves `bottom` to 581.
    double bottom = height;
    if (captions && !data.note.isEmpty()) {
        QGraphicsTextItem *note = addText(scene, data.note, font, width - 24, 0);
        bottom -= note->boundingRect().height() + 4;
        note->setY(bottom);
    }
    // With nothing to draw, the title goes at the top only when captions are wanted. The message
    // is then centred in the space above the note, and its y is set again once its wrapped height
    // is known.
    if (data.isEmpty()) {
        QFont title = font;
        title.setBold(true);
        if (captions)
            addText(scene, data.title, title, width - 24, 8);
        QGraphicsTextItem *empty = addText(scene, data.emptyText.isEmpty() ? QStringLiteral("Nothing to show.") : data.emptyText,
                                           font, width - 24, bottom / 2);
        empty->setY((bottom - empty->boundingRect().height()) / 2);
    } else {
        // `captions` doubles as makeChart's withTitle, so the chart draws its own title in this
        // branch.
        QChart *chart = makeChart(data, paperLook(), captions);
        scene.addItem(chart); // the scene owns it from here
        chart->setGeometry(QRectF(0, 0, width, bottom));
    }
    // The render hints are set between save and restore so they do not stay on the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scene already has the target's proportions, so KeepAspectRatio fills the target without
    // bars.
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
    painter.restore();
}

QByteArray pngBytes(const ChartData &data, const QSize &size, bool captions)
{
    // The image is filled white first; a freshly created QImage holds undefined pixels.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so it has finished drawing before the image is
        // encoded below.
        QPainter painter(&image);
        render(data, painter, QRectF(QPointF(0, 0), QSizeF(size)), captions);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An encoding failure gives empty bytes, which save() reports as a drawing failure.
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QString escaped(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

// Always draws with title and note.
void paint(const ChartData &data, QPainter &painter, const QRectF &target) { render(data, painter, target, true); }

QStringList fileSuffixes() { return {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}; }

QByteArray fileBytes(const ChartData &data, const QString &suffix, const QSize &size)
{
    // The suffix is matched without regard to case, so "PNG" and "png" give the same result.
    const QString kind = suffix.toLower();
    if (kind == QLatin1String("png"))
        return pngBytes(data, size, true);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (kind == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // The view box equals the pixel size, so one scene unit on the target is one SVG unit.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(data.title);
        svg.setDescription(data.note);
        QPainter painter;
        // If the painter cannot start on the generator, the result is empty bytes rather than a
        // partial document.
        if (!painter.begin(&svg))
            return {};
        render(data, painter, QRectF(QPointF(0, 0), QSizeF(size)), true);
        painter.end();
        return bytes;
    }
    if (kind == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        // A landscape Letter page with 12.7 mm margins on every side.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                      QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
        pdf.setTitle(data.title);
        pdf.setCreator(QStringLiteral("Quillmate"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return {};
        // The target is the size of the page's paint area in device pixels at the writer's
        // resolution, so the chart fills the page inside the margins.
        const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
        render(data, painter, QRectF(QPointF(0, 0), QSizeF(page.size())), true);
        painter.end();
        return bytes;
    }
    // Any other suffix gives empty bytes.
    return {};
}

bool save(const ChartData &data, const QString &fileName, QString *error)
{
    // QFileInfo takes the text after the last dot: "speeds.PDF" gives "pdf", while "a.tar.gz"
    // gives "gz" and is refused.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (!fileSuffixes().contains(suffix)) {
        if (error)
            *error = QStringLiteral("A chart is saved as a PNG, SVG or PDF file (a name ending in .png, .svg or .pdf).");
        return false;
    }
    // Drawn at fileBytes' default size of 1200 × 750 pixels.
    const QByteArray bytes = fileBytes(data, suffix);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("The chart could not be drawn as %1.").arg(suffix.toUpper());
        return false;
    }
    // Only bytes that were drawn reach the disk; any error text comes from SafeSave.
    return SafeSave::saveWhole(fileName, bytes, error);
}

QByteArray printDocument(const ChartData &data)
{
    // 16.5 cm wide fits the report templates' text width; the picture keeps the image's shape.
    const QSize pixels(1650, 1000);
    // Captions are off here because the title and note become ODF paragraphs instead. The 1650 ×
    // 1000 pixels have the same 1.65 ratio as the 16.5 cm × 10 cm frame below.
    const QByteArray png = pngBytes(data, pixels, false);
    // The "Title" paragraph style used here is defined in the automatic styles of the wrapper
    // below.
    QString body = QStringLiteral("<text:p text:style-name=\"Title\">%1</text:p>").arg(escaped(data.title));
    body += QStringLiteral("<text:p><draw:frame draw:name=\"%1\" text:anchor-type=\"as-char\" svg:width=\"16.5cm\" "
                           "svg:height=\"10cm\"><draw:image><office:binary-data>")
                .arg(escaped(data.title));
    // The PNG goes inline as base64 inside office:binary-data, which keeps the document a single
    // flat file.
    body += QString::fromLatin1(png.toBase64());
    body += QStringLiteral("</office:binary-data></draw:image><svg:desc>%1</svg:desc></draw:frame></text:p>").arg(escaped(data.note));
    // Besides the frame's description, each non-empty line of the note becomes its own paragraph
    // under the picture.
    for (const QString &line : data.note.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        body += QStringLiteral("<text:p>%1</text:p>").arg(escaped(line));
    // The flat ODF wrapper declares each namespace prefix the body uses and the text document's
    // MIME type.
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
               " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
               " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
               " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:automatic-styles><style:style style:name=\"Title\" style:family=\"paragraph\">"
               "<style:text-properties fo:font-weight=\"bold\" fo:font-size=\"12pt\"/></style:style>"
               "</office:automatic-styles><office:body><office:text>")
        + body.toUtf8() + QByteArrayLiteral("</office:text></office:body></office:document>\n");
}

} // namespace Charts
