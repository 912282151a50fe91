#pragma once

#include <QByteArray>

// A flat ODF text document with the given body: how tests write documents with tables, which
// the office then saves in the format a test needs. `styles` are automatic styles the body names
// (a numbered list style, say).
inline QByteArray flatOdt(const QByteArray &body, const QByteArray &styles = {})
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
               " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
               " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:automatic-styles>")
        + styles + QByteArrayLiteral("</office:automatic-styles><office:body><office:text>") + body
        + QByteArrayLiteral("</office:text></office:body></office:document>\n");
}
