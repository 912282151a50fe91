#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The pages of a PDF file as pictures for a preview on screen, drawn by poppler's pdftoppm (the
// poppler-utils package). Nothing, with the reason in `error`, when they cannot be drawn.
namespace PagePreview {

QList<QImage> pages(const QString &pdf, int dotsPerInch, QString *error);

} // namespace PagePreview
