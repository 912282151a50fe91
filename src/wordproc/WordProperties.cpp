// Document properties: the built-in ones the program reads and writes.

#include "WordAppDetail.h"

using namespace wordproc_detail;

// Every property comes back as text, with an empty string where nothing is set.
QString Document::property(DocProperty which) const
{
    return onDoc(d, [&]() -> QString {
        const Reference<document::XDocumentProperties> &p = documentProperties(*d);
        switch (which) {
        case DocProperty::Subject:
            return qs(p->getSubject());
        case DocProperty::Author:
            return qs(p->getAuthor());
        // Keywords are joined with ", ". setProperty stores its whole value as a single keyword,
        // so text written there reads back unchanged, while a list of several keywords comes back
        // comma-joined.
        case DocProperty::Keywords: {
            QStringList words;
            for (const OUString &k : p->getKeywords())
                words << qs(k);
            return words.join(QStringLiteral(", "));
        }
        case DocProperty::Comments:
            return qs(p->getDescription());
        case DocProperty::CreationTime: {
            const util::DateTime t = p->getCreationDate();
            // A year of 0 is taken to mean no creation date is set.
            if (t.Year == 0)
                return QString();
            const QDateTime dt(QDate(t.Year, t.Month, t.Day), QTime(t.Hours, t.Minutes, t.Seconds));
            // The C locale keeps the digits and AM/PM fixed whatever the user's locale is, so the
            // same format parses back in setProperty.
            return QLocale::c().toString(dt, QStringLiteral("M/d/yyyy h:mm:ss AP"));
        }
        case DocProperty::Manager: {
            // Manager is a user-defined property: it reads as empty when absent, and stays empty
            // when its value does not extract as a string.
            Reference<beans::XPropertySet> user(p->getUserDefinedProperties(), UNO_QUERY_THROW);
            if (!user->getPropertySetInfo()->hasPropertyByName("Manager"))
                return QString();
            OUString v;
            user->getPropertyValue("Manager") >>= v;
            return qs(v);
        }
        }
        return QString();
    });
}

void Document::setProperty(DocProperty which, const QString &value)
{
    // The text and its layout stay as they were.
    onDoc(d, [&] {
        const Reference<document::XDocumentProperties> &p = documentProperties(*d);
        switch (which) {
        case DocProperty::Subject:
            p->setSubject(ou(value));
            break;
        case DocProperty::Author:
            p->setAuthor(ou(value));
            break;
        case DocProperty::Keywords:
            // An empty value clears the keywords instead of storing one empty keyword.
            p->setKeywords(value.isEmpty() ? Sequence<OUString>() : seq({ou(value)}));
            break;
        case DocProperty::Comments:
            p->setDescription(ou(value));
            break;
        case DocProperty::CreationTime: {
            // This uses the same C-locale format that property writes. A string that does not
            // parse throws here, before the model is marked modified.
            const QDateTime dt = QLocale::c().toDateTime(value, QStringLiteral("M/d/yyyy h:mm:ss AP"));
            if (!dt.isValid())
                throw WordError(WordError::InvalidArgument, QStringLiteral("\"%1\" is not a date and time.").arg(value));
            p->setCreationDate(toOfficeTime(dt));
            break;
        }
        case DocProperty::Manager: {
            Reference<beans::XPropertyContainer> container = p->getUserDefinedProperties();
            Reference<beans::XPropertySet> user(container, UNO_QUERY_THROW);
            // An existing Manager property is overwritten; otherwise it is added as a removable
            // user-defined property holding the value.
            if (user->getPropertySetInfo()->hasPropertyByName("Manager"))
                user->setPropertyValue("Manager", Any(ou(value)));
            else
                container->addProperty("Manager", beans::PropertyAttribute::REMOVABLE, Any(ou(value)));
            break;
        }
        }
        // The model is marked modified after every case, but only when it offers XModifiable.
        Reference<util::XModifiable> m(d->model, UNO_QUERY);
        if (m.is())
            m->setModified(true);
    });
}
