// Selection formatting: character attributes, paragraphs and numbering.

#include "WordAppDetail.h"

#include <cmath>

using namespace wordproc_detail;

// Returns mixed when the selection holds more than one value, and also when the value cannot be
// extracted into T.
template <class T>
static T charProperty(DocState &d, const char *name, T mixed)
{
    if (viewStates(d)->getPropertyState(OUString::createFromAscii(name)) == beans::PropertyState_AMBIGUOUS_VALUE)
        return mixed;
    T value = mixed;
    viewProperties(d)->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    return value;
}

static void setCharProperty(DocState &d, const char *name, const Any &value)
{
    const OUString property = OUString::createFromAscii(name);
    const Reference<beans::XPropertySet> &ps = viewProperties(d);
    // This view-cursor set is the only one that runs unless the whole story is selected and the
    // view cursor reports a table.
    ps->setPropertyValue(property, value);
    Reference<text::XTextTable> leading;
    if (d.wholeStory)
        ps->getPropertyValue("TextTable") >>= leading;
    if (!leading.is())
        return;
    // The whole story of a document that starts with a table: the view selected only its first
    // cell, so the text and every table's cells are set one by one.
    Reference<text::XTextCursor> all = d.body->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    Reference<beans::XPropertySet>(all, UNO_QUERY_THROW)->setPropertyValue(property, value);
    Reference<container::XIndexAccess> allTables = tables(d);
    for (sal_Int32 t = 0; t < allTables->getCount(); ++t) {
        Reference<text::XTextTable> table(allTables->getByIndex(t), UNO_QUERY_THROW);
        for (const OUString &name : table->getCellNames()) {
            Reference<text::XText> cellText(table->getCellByName(name), UNO_QUERY_THROW);
            Reference<text::XTextCursor> c = cellText->createTextCursor();
            c->gotoEnd(true);
            Reference<beans::XPropertySet>(c, UNO_QUERY_THROW)->setPropertyValue(property, value);
        }
    }
}

bool Selection::bold() const
{
    // The ambiguous value 0 is below BOLD, so a mixed selection reads as not bold.
    return onDoc(d, [&] { return charProperty<float>(*d, "CharWeight", 0) >= awt::FontWeight::BOLD; });
}

void Selection::setBold(bool on)
{
    onChange(d, [&] { setCharProperty(*d, "CharWeight", Any(on ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL)); });
}

bool Selection::italic() const
{
    return onDoc(d, [&] {
        return charProperty<awt::FontSlant>(*d, "CharPosture", awt::FontSlant_NONE) == awt::FontSlant_ITALIC;
    });
}

void Selection::setItalic(bool on)
{
    onChange(d, [&] { setCharProperty(*d, "CharPosture", Any(on ? awt::FontSlant_ITALIC : awt::FontSlant_NONE)); });
}

bool Selection::underline() const
{
    return onDoc(d, [&] { return charProperty<sal_Int16>(*d, "CharUnderline", 0) != awt::FontUnderline::NONE; });
}

void Selection::setUnderline(bool on)
{
    onChange(d, [&] {
        setCharProperty(*d, "CharUnderline", Any(sal_Int16(on ? awt::FontUnderline::SINGLE : awt::FontUnderline::NONE)));
    });
}

double Selection::fontSize() const
{
    // A selection of mixed sizes reads as 0 points.
    return onDoc(d, [&] { return double(charProperty<float>(*d, "CharHeight", 0)); });
}

void Selection::setFontSize(double points)
{
    onChange(d, [&] { setCharProperty(*d, "CharHeight", Any(float(points))); });
}

QString Selection::fontName() const
{
    // The office lists fallbacks after the font ("Liberation Sans;Arial" from a Word file's
    // alternate name); the font in use is the first.
    return onDoc(d, [&] { return qs(charProperty<OUString>(*d, "CharFontName", OUString())).section(u';', 0, 0); });
}

void Selection::setFontName(const QString &name)
{
    onChange(d, [&] { setCharProperty(*d, "CharFontName", Any(ou(name))); });
}

void Selection::setShadow(bool on)
{
    onChange(d, [&] { setCharProperty(*d, "CharShadowed", Any(on)); });
}

void Selection::centre()
{
    onChange(d, [&] { setCharProperty(*d, "ParaAdjust", Any(sal_Int16(style::ParagraphAdjust_CENTER))); });
}

// The paragraphs the selection touches, as model ranges.
static std::vector<Reference<beans::XPropertySet>> selectedParagraphs(DocState &d)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    // A model cursor over the view cursor's range. Enumerating it gives each paragraph the
    // selection touches, including partly selected ones.
    Reference<text::XTextCursor> c = vc->getText()->createTextCursorByRange(vc.get());
    Reference<container::XEnumerationAccess> ea(c, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    std::vector<Reference<beans::XPropertySet>> out;
    while (en->hasMoreElements()) {
        Reference<beans::XPropertySet> p(en->nextElement(), UNO_QUERY);
        // Elements without a property set are skipped, so paragraphCount counts only those that
        // have one.
        if (p.is())
            out.push_back(p);
    }
    return out;
}

int Selection::paragraphCount() const
{
    return onDoc(d, [&] { return int(selectedParagraphs(*d).size()); });
}

void Document::removeNumbers(int start, int end)
{
    if (start < 0 || end < start)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The range %1 to %2 is not valid.").arg(start).arg(end));
    onChange(d, [&] {
        // The document's place cursor spans the range: no cursor made, the view cursor stays.
        const Reference<text::XTextCursor> &range = placeCursorAt(*d, start);
        moveBy(end - start, [&](sal_Int16 n) { range->goRight(n, true); });
        // An empty numbering style name takes the paragraphs in the range out of their lists.
        Reference<beans::XPropertySet>(range, UNO_QUERY_THROW)->setPropertyValue("NumberingStyleName", Any(OUString()));
    });
}

void Selection::removeNumbers()
{
    onChange(d, [&] {
        // An empty list style over the selection takes every paragraph it touches out of its
        // list, direct numbering included: one call instead of two a paragraph.
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        Reference<beans::XPropertySet> range(vc->getText()->createTextCursorByRange(vc.get()), UNO_QUERY_THROW);
        range->setPropertyValue("NumberingStyleName", Any(OUString()));
    });
}

int Selection::countNumberedItems() const
{
    return onDoc(d, [&] {
        int n = 0;
        for (const auto &p : selectedParagraphs(*d)) {
            OUString label;
            // A paragraph without a ListLabelString property, or with an empty label, is not
            // counted as a numbered item.
            if (p->getPropertySetInfo()->hasPropertyByName("ListLabelString"))
                p->getPropertyValue("ListLabelString") >>= label;
            if (!label.isEmpty())
                ++n;
        }
        return n;
    });
}

// Points against the model's hundredths of a millimetre.
static double pointsOf(sal_Int32 hundredthsMm) { return hundredthsMm * 72.0 / 2540.0; }
// 2540 hundredths of a millimetre make an inch of 72 points. For example, 12 pt gives 423.33,
// which rounds to 423, and 1270 gives 36 pt.
static sal_Int32 hundredthsMmOf(double points) { return sal_Int32(std::lround(points * 2540.0 / 72.0)); }

Indents Selection::indents() const
{
    return onDoc(d, [&] {
        Indents out;
        const auto paragraphs = selectedParagraphs(*d);
        // An empty selection returns a default-constructed Indents.
        if (paragraphs.empty())
            return out;
        sal_Int32 left = 0, firstLine = 0;
        // Only the first selected paragraph is read, so a selection with mixed indents reports
        // that paragraph's values.
        paragraphs.front()->getPropertyValue("ParaLeftMargin") >>= left;
        paragraphs.front()->getPropertyValue("ParaFirstLineIndent") >>= firstLine;
        out.left = pointsOf(left);
        out.firstLine = pointsOf(firstLine);
        return out;
    });
}

void Selection::setIndents(const Indents &indents)
{
    onChange(d, [&] {
        for (const auto &p : selectedParagraphs(*d)) {
            // Every selected paragraph gets both values, and each is rounded to a whole hundredth
            // of a millimetre.
            p->setPropertyValue("ParaLeftMargin", Any(hundredthsMmOf(indents.left)));
            p->setPropertyValue("ParaFirstLineIndent", Any(hundredthsMmOf(indents.firstLine)));
        }
    });
}
