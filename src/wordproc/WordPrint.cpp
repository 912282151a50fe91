// Document::printOut: pages and copies to a printer or a PDF file.

#include "WordAppDetail.h"

using namespace wordproc_detail;

void Document::printOut(const PrintOptions &options)
{
    static const QRegularExpression pageList(QStringLiteral("^\\s*\\d+(\\s*-\\s*\\d+)?(\\s*,\\s*\\d+(\\s*-\\s*\\d+)?)*\\s*$"));
    const QString pages = options.pages.trimmed();
    if (!pages.isEmpty() && !pageList.match(pages).hasMatch())
        throw WordError(WordError::InvalidArgument, QStringLiteral("The page range \"%1\" is not valid.").arg(options.pages));
    if (options.copies < 1)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The number of copies must be at least 1."));
    QString compact = pages;
    compact.remove(u' ');
    onDoc(d, [&] {
        if (!options.pdfFile.isEmpty()) {
            // The PDF holds what the printer would get: the page list once per copy, collated.
            const QString once = compact.isEmpty() ? QStringLiteral("1-%1").arg(pageCount()) : compact;
            QStringList all;
            for (int i = 0; i < options.copies; ++i)
                all << once;
            Sequence<beans::PropertyValue> filterData = seq({prop("PageRange", Any(ou(all.join(u','))))});
            Reference<frame::XStorable> st(d->model, UNO_QUERY_THROW);
            st->storeToURL(fileUrl(options.pdfFile),
                           seq({prop("FilterName", Any(OUString("writer_pdf_Export"))), prop("FilterData", Any(filterData)),
                                prop("Overwrite", Any(true))}));
            return;
        }
        Reference<view::XPrintable> printable(d->model, UNO_QUERY_THROW);
        if (!options.printer.isEmpty())
            printable->setPrinter(seq({prop("Name", Any(ou(options.printer)))}));
        // The office quietly prints nothing to a printer it does not know: it then names none.
        OUString chosen;
        for (const beans::PropertyValue &p : printable->getPrinter())
            if (p.Name == "Name")
                p.Value >>= chosen;
        if (chosen.isEmpty() || (!options.printer.isEmpty() && qs(chosen) != options.printer))
            throw WordError(WordError::CommandFailed,
                            options.printer.isEmpty() ? QStringLiteral("No printer is installed.")
                                                      : QStringLiteral("The printer \"%1\" is not available.").arg(options.printer));
        std::vector<beans::PropertyValue> args = {prop("CopyCount", Any(sal_Int16(options.copies))),
                                                  prop("Collate", Any(true)), prop("Wait", Any(true))};
        if (!compact.isEmpty())
            args.push_back(prop("Pages", Any(ou(compact))));
        printable->print(Sequence<beans::PropertyValue>(args.data(), sal_Int32(args.size())));
    });
}
