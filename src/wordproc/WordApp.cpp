#include "WordApp.h"

#include "OfficeProcess.h"
#include "WordFind.h"

#include <rtl/bootstrap.hxx>
#include <rtl/ustring.hxx>
#include <osl/file.hxx>
#include <cppuhelper/bootstrap.hxx>

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/ShadowFormat.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/DateTime.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/view/XViewCursor.hpp>

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>
#include <algorithm>
#include <tuple>
#include <mutex>
#include <thread>
#include <vector>

using namespace com::sun::star;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using rtl::OUString;

WordError::WordError(int number, const QString &description)
    : m_number(number), m_description(description),
      m_what(QStringLiteral("Error %1: %2").arg(number).arg(description).toUtf8())
{
}

namespace {

const char kLostText[] = "The remote server machine does not exist or is unavailable";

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

template <class T>
Sequence<T> seq(std::initializer_list<T> items)
{
    Sequence<T> s(static_cast<sal_Int32>(items.size()));
    T *p = s.getArray();
    for (const auto &i : items)
        *p++ = i;
    return s;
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

// Cursor moves take 16-bit counts.
template <class Move>
void moveBy(int count, Move move)
{
    while (count > 0) {
        const int step = std::min(count, 30000);
        move(static_cast<sal_Int16>(step));
        count -= step;
    }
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

} // namespace

namespace wordproc_detail {

struct Core;

struct DocState
{
    std::weak_ptr<Core> core;
    unsigned generation = 0;
    bool open = true;
    QString path; // empty while untitled
    QString name;

    Reference<lang::XComponent> component;
    Reference<frame::XModel> model;
    Reference<text::XText> body;

    // The selection: the document's view cursor and its faces, fetched on first use.
    Reference<text::XTextViewCursor> vc;
    Reference<view::XLineCursor> lineCursor;
    Reference<view::XViewCursor> viewMoves;
    Reference<text::XPageCursor> pageCursor;

    // Text snapshot for searches the office cannot do, valid while nothing changed.
    quint64 version = 0;
    quint64 snapshotVersion = ~quint64(0);
    bool snapshotHasBreaks = false;
    QString snapshot;               // "\r" paragraph marks, "\f" manual page breaks
    std::vector<int> breakIndexes;  // snapshot indexes of the "\f"s, ascending
    // The main text's runs of paragraphs between tables: where each begins in the snapshot and in
    // the text. Each table is one mark in the snapshot, at the index kept beside it.
    struct Run
    {
        int at;
        Reference<text::XTextCursor> start;
    };
    std::vector<Run> runs;
    std::vector<std::pair<Reference<text::XTextTable>, int>> tableMarks;

    // Set by WholeStory until the selection moves: Writer's own selection cannot reach from a table
    // at the very start into the text after it, so the whole story is read from the document.
    bool wholeStory = false;

    void changed() { ++version; }
};

struct Core
{
    OfficeProcess process;
    Reference<uno::XComponentContext> remote;
    Reference<frame::XDesktop2> desktop;
    Reference<frame::XComponentLoader> loader;
    unsigned generation = 1;
    std::vector<std::shared_ptr<DocState>> docs;
    std::weak_ptr<DocState> active;
    int untitled = 0;

    void ensure()
    {
        if (desktop.is())
            return;
        const Reference<uno::XComponentContext> &local = localContext();
        const QString pipe = process.launch();
        if (pipe.isEmpty())
            throw WordError(WordError::CannotStart, QStringLiteral("The word processor could not be started."));
        Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
        const OUString url = ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            try {
                remote.set(resolver->resolve(url), UNO_QUERY_THROW);
                break;
            } catch (const connection::NoConnectException &) {
                if (!process.isAlive() || std::chrono::steady_clock::now() > deadline) {
                    process.stop(0);
                    throw WordError(WordError::CannotStart,
                                    QStringLiteral("The word processor could not be started (see %1).").arg(process.logFile()));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        }
        desktop = frame::Desktop::create(remote);
        loader.set(desktop, UNO_QUERY_THROW);
        endAtExit(this);
    }

    ~Core() { endAtExit(this, false); }

    // A WordApp that lives until static destruction would call into an already torn-down UNO
    // runtime; an exit handler registered after the runtime's start ends the offices first.
    static void endAtExit(Core *core, bool add = true)
    {
        // Never destroyed: cores may still go away during static destruction.
        static auto *lock = new std::mutex;
        static auto *live = new std::vector<Core *>;
        static std::once_flag once;
        std::lock_guard<std::mutex> guard(*lock);
        if (!add) {
            live->erase(std::remove(live->begin(), live->end(), core), live->end());
            return;
        }
        std::call_once(once, [] {
            std::atexit([] {
                std::vector<Core *> all;
                {
                    std::lock_guard<std::mutex> g(*lock);
                    all.swap(*live);
                }
                for (Core *c : all)
                    c->shutdown();
            });
        });
        if (std::find(live->begin(), live->end(), core) == live->end())
            live->push_back(core);
    }

    // Forgets the office and everything that lived in it, then ends its process.
    void forget(int graceMs)
    {
        for (auto &d : docs)
            d->open = false;
        docs.clear();
        active.reset();
        loader.clear();
        desktop.clear();
        remote.clear();
        ++generation;
        process.stop(graceMs);
    }

    // The office died under a call.
    void lost() { forget(0); }

    void shutdown()
    {
        if (!desktop.is()) {
            forget(0);
            return;
        }
        try {
            for (auto &d : docs) {
                Reference<util::XCloseable> c(d->component, UNO_QUERY);
                if (c.is())
                    c->close(true);
            }
            desktop->terminate();
        } catch (const uno::Exception &) {
            // A terminating office tears the bridge down under the call.
        }
        forget(5000);
    }

    std::shared_ptr<DocState> find(const QString &name) const
    {
        for (const auto &d : docs)
            if (d->name.compare(name, Qt::CaseInsensitive) == 0)
                return d;
        return {};
    }

    void remove(const std::shared_ptr<DocState> &d)
    {
        d->open = false;
        docs.erase(std::remove(docs.begin(), docs.end(), d), docs.end());
        if (active.lock() == d || active.expired())
            active = docs.empty() ? std::weak_ptr<DocState>() : std::weak_ptr<DocState>(docs.back());
    }
};

} // namespace wordproc_detail

using wordproc_detail::Core;
using wordproc_detail::DocState;

namespace {

// Runs one operation, turning the office's failures into WordErrors.
template <class F>
auto guarded(Core &core, F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const WordError &) {
        throw;
    } catch (const lang::DisposedException &) {
        core.lost();
        throw WordError(WordError::LostConnection, QString::fromLatin1(kLostText));
    } catch (const uno::Exception &e) {
        if (core.desktop.is() && !core.process.isAlive()) {
            core.lost();
            throw WordError(WordError::LostConnection, QString::fromLatin1(kLostText));
        }
        const QString message = qs(e.Message);
        throw WordError(WordError::CommandFailed, message.isEmpty() ? QStringLiteral("The command failed.") : message);
    }
}

Core &coreOf(const std::shared_ptr<DocState> &d)
{
    if (!d)
        throw WordError(WordError::NoDocument, QStringLiteral("This command is not available because no document is open."));
    auto core = d->core.lock();
    if (!core || core->generation != d->generation)
        throw WordError(WordError::LostConnection, QString::fromLatin1(kLostText));
    if (!d->open)
        throw WordError(WordError::DocumentClosed, QStringLiteral("The document %1 has been closed.").arg(d->name));
    return *core;
}

template <class F>
auto onDoc(const std::shared_ptr<DocState> &d, F &&f) -> decltype(f())
{
    Core &core = coreOf(d);
    return guarded(core, std::forward<F>(f));
}

template <class F>
auto onChange(const std::shared_ptr<DocState> &d, F &&f) -> decltype(f())
{
    Core &core = coreOf(d);
    d->changed();
    return guarded(core, std::forward<F>(f));
}

// A step that moves the selection away from the whole story.
template <class F>
auto onMove(const std::shared_ptr<DocState> &d, F &&f) -> decltype(f())
{
    Core &core = coreOf(d);
    d->wholeStory = false;
    return guarded(core, std::forward<F>(f));
}

// A step that types over the selection and leaves it elsewhere.
template <class F>
auto onEdit(const std::shared_ptr<DocState> &d, F &&f) -> decltype(f())
{
    Core &core = coreOf(d);
    d->wholeStory = false;
    d->changed();
    return guarded(core, std::forward<F>(f));
}

Reference<text::XTextViewCursor> viewCursor(DocState &d)
{
    if (!d.vc.is()) {
        Reference<text::XTextViewCursorSupplier> sup(d.model->getCurrentController(), UNO_QUERY_THROW);
        d.vc = sup->getViewCursor();
        d.lineCursor.set(d.vc, UNO_QUERY_THROW);
        d.viewMoves.set(d.vc, UNO_QUERY_THROW);
        d.pageCursor.set(d.vc, UNO_QUERY_THROW);
    }
    return d.vc;
}

Reference<container::XIndexAccess> tables(DocState &d)
{
    Reference<text::XTextTablesSupplier> sup(d.model, UNO_QUERY_THROW);
    return Reference<container::XIndexAccess>(sup->getTextTables(), UNO_QUERY_THROW);
}

Reference<text::XTextTable> tableAt(DocState &d, int index)
{
    Reference<container::XIndexAccess> all = tables(d);
    if (index < 1 || index > all->getCount())
        throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
    return Reference<text::XTextTable>(all->getByIndex(index - 1), UNO_QUERY_THROW);
}

Reference<text::XText> cell(DocState &d, int t, int row, int column)
{
    Reference<text::XText> c(tableAt(d, t)->getCellByName(ou(cellName(row, column))), UNO_QUERY);
    if (!c.is())
        throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
    return c;
}

// Character offset of a point of the main text.
int offsetOf(DocState &d, const Reference<text::XTextRange> &point)
{
    Reference<text::XTextCursor> c = d.body->createTextCursorByRange(d.body->getStart());
    c->gotoRange(point->getStart(), true);
    return c->getString().getLength();
}

Reference<text::XTextCursor> cursorAt(DocState &d, int start, int end)
{
    Reference<text::XTextCursor> c = d.body->createTextCursor();
    c->gotoStart(false);
    moveBy(start, [&](sal_Int16 n) { c->goRight(n, false); });
    moveBy(end - start, [&](sal_Int16 n) { c->goRight(n, true); });
    return c;
}

template <class Range>
void selectRange(DocState &d, const Reference<Range> &r)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    vc->gotoRange(r->getStart(), false);
    vc->gotoRange(r->getEnd(), true);
}

// The selection as a model cursor. Writer's view cursor reports a selection that covers a whole
// cell's text as empty, the model cursor over the same range does not.
Reference<text::XTextCursor> selectionCursor(DocState &d)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<text::XTextCursor> c = vc->getText()->createTextCursorByRange(vc->getStart());
    c->gotoRange(vc->getEnd(), true);
    return c;
}

// Replaces the selection by text and leaves the cursor after it (or the new text selected).
void replaceSelection(DocState &d, const OUString &text, bool keepSelected)
{
    Reference<text::XTextCursor> c = selectionCursor(d);
    c->setString(OUString());
    if (!text.isEmpty())
        c->getText()->insertString(c.get(), text, true);
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    if (keepSelected) {
        vc->gotoRange(c->getStart(), false);
        vc->gotoRange(c->getEnd(), true);
    } else {
        vc->gotoRange(c->getEnd(), false);
    }
}

// Layout lines from the document start, walking the view cursor down (one remote call a line).
int countAllLines(DocState &d)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    vc->gotoStart(false);
    int n = 1;
    while (d.viewMoves->goDown(1, false) && n < 1000000)
        ++n;
    // On the last line the first goDown only moves to its end: undo that count.
    d.lineCursor->gotoStartOfLine(false);
    if (d.viewMoves->goDown(1, false))
        --n;
    return n;
}

int lastPage(DocState &d)
{
    viewCursor(d);
    d.pageCursor->jumpToLastPage();
    return d.pageCursor->getPage();
}

struct SavedSelection
{
    Reference<text::XTextRange> range;
};

SavedSelection saveSelection(DocState &d)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    return {Reference<text::XTextRange>(vc->getText()->createTextCursorByRange(vc.get()).get())};
}

void restoreSelection(DocState &d, const SavedSelection &s)
{
    selectRange(d, s.range);
}

// Measures with the view cursor and puts the selection back, as Word's statistics leave it alone.
template <class F>
auto keepingSelection(DocState &d, F &&measure) -> decltype(measure())
{
    const SavedSelection saved = saveSelection(d);
    auto result = measure();
    restoreSelection(d, saved);
    return result;
}

int countChars(const QString &text, bool withSpaces)
{
    int n = 0;
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\f' || c == u'\a')
            continue;
        if (!withSpaces && c.isSpace())
            continue;
        ++n;
    }
    return n;
}

int countParagraphs(const QString &text)
{
    int n = 0;
    for (const QString &p : text.split(u'\r'))
        if (!p.trimmed().isEmpty())
            ++n;
    return n;
}

// Text of a range of the main text with the tables' cells, each cell ending in a paragraph mark.
QString fullText(DocState &d)
{
    if (tables(d)->getCount() == 0)
        return fromOffice(d.body->getString());
    QString out;
    Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    bool first = true;
    while (en->hasMoreElements()) {
        Any element = en->nextElement();
        Reference<text::XTextTable> tbl(element, UNO_QUERY);
        if (!first)
            out += u'\r';
        first = false;
        if (tbl.is()) {
            const Sequence<OUString> names = tbl->getCellNames();
            QStringList cells;
            for (const OUString &n : names) {
                Reference<text::XText> c(tbl->getCellByName(n), UNO_QUERY);
                cells << (c.is() ? fromOffice(c->getString()) : QString());
            }
            out += cells.join(u'\r');
        } else {
            Reference<text::XTextRange> para(element, UNO_QUERY);
            if (para.is())
                out += fromOffice(para->getString());
        }
    }
    return out;
}

// Stands for a table in the snapshot: no find pattern matches it, so no match reaches into a table
// or joins a paragraph to one.
constexpr QChar kTableMark(0xFFFC);

Statistics documentStatistics(DocState &d)
{
    Statistics s;
    std::tie(s.lines, s.pages) = keepingSelection(d, [&] { return std::pair(countAllLines(d), lastPage(d)); });
    const QString all = fullText(d);
    s.characters = countChars(all, false);
    s.charactersWithSpaces = countChars(all, true);
    s.paragraphs = countParagraphs(all);
    return s;
}

// The main text for the searches with "^p"/"^m"; "\f" marks paragraphs that start a new page.
void refreshSnapshot(DocState &d, bool withBreaks)
{
    if (d.snapshotVersion == d.version && (d.snapshotHasBreaks || !withBreaks))
        return;
    d.breakIndexes.clear();
    d.runs.clear();
    d.tableMarks.clear();
    if (!withBreaks && tables(d)->getCount() == 0) {
        d.snapshot = fromOffice(d.body->getString());
        d.runs.push_back({0, d.body->createTextCursorByRange(d.body->getStart())});
    } else {
        QString out;
        Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
        Reference<container::XEnumeration> en = ea->createEnumeration();
        bool runStart = true;
        while (en->hasMoreElements()) {
            const Any element = en->nextElement();
            Reference<text::XTextTable> table(element, UNO_QUERY);
            if (table.is()) {
                d.tableMarks.emplace_back(table, int(out.size()));
                out += kTableMark;
                runStart = true;
                continue;
            }
            Reference<text::XTextRange> para(element, UNO_QUERY);
            if (!para.is())
                continue;
            if (runStart) {
                d.runs.push_back({int(out.size()), d.body->createTextCursorByRange(para->getStart())});
            } else {
                out += u'\r';
                Reference<beans::XPropertySet> ps(para, UNO_QUERY);
                style::BreakType type = style::BreakType_NONE;
                if (withBreaks && ps.is())
                    ps->getPropertyValue("BreakType") >>= type;
                if (type == style::BreakType_PAGE_BEFORE || type == style::BreakType_PAGE_BOTH) {
                    d.breakIndexes.push_back(out.size());
                    out += u'\f';
                }
            }
            out += fromOffice(para->getString());
            runStart = false;
        }
        if (d.runs.empty()) // only tables: matches are impossible, but every index needs a run
            d.runs.push_back({int(out.size()), d.body->createTextCursorByRange(d.body->getEnd())});
        d.snapshot = out;
    }
    d.snapshotVersion = d.version;
    d.snapshotHasBreaks = withBreaks;
}

// The run holding a snapshot index: the last that begins at or before it.
const DocState::Run &runAt(const DocState &d, int index)
{
    auto it = std::upper_bound(d.runs.begin(), d.runs.end(), index, [](int i, const DocState::Run &r) { return i < r.at; });
    return it == d.runs.begin() ? d.runs.front() : *(it - 1);
}

// Characters of the text from the start of a run to a snapshot index in it.
int textOffset(const DocState &d, const DocState::Run &run, int index)
{
    int n = index - run.at;
    for (int b : d.breakIndexes)
        if (b >= run.at && b < index)
            --n;
    return n;
}

// A cursor over the text of the snapshot's [start, end); none when that would reach past its run.
Reference<text::XTextCursor> spanCursor(DocState &d, int start, int end)
{
    const DocState::Run &run = runAt(d, start);
    if (runAt(d, end).at != run.at)
        return {};
    const int a = textOffset(d, run, start);
    const int b = textOffset(d, run, end);
    Reference<text::XTextCursor> c = d.body->createTextCursorByRange(run.start->getStart());
    moveBy(a, [&](sal_Int16 n) { c->goRight(n, false); });
    moveBy(b - a, [&](sal_Int16 n) { c->goRight(n, true); });
    return c;
}

// The snapshot index of the selection's start or end; in a table, that table's mark.
int snapshotIndex(DocState &d, bool atEnd)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<beans::XPropertySet> ps(vc, UNO_QUERY_THROW);
    Reference<text::XTextTable> table;
    ps->getPropertyValue("TextTable") >>= table;
    if (table.is()) {
        for (const auto &[t, at] : d.tableMarks)
            if (t == table)
                return at;
        return 0;
    }
    const Reference<text::XTextRange> point = atEnd ? vc->getEnd() : vc->getStart();
    const DocState::Run *run = &d.runs.front();
    if (d.runs.size() > 1) {
        Reference<text::XTextRangeCompare> compare(d.body, UNO_QUERY_THROW);
        for (auto r = d.runs.rbegin(); r != d.runs.rend(); ++r) {
            if (compare->compareRegionStarts(r->start->getStart(), point) >= 0) {
                run = &*r;
                break;
            }
        }
    }
    Reference<text::XTextCursor> c = d.body->createTextCursorByRange(run->start->getStart());
    c->gotoRange(point, true);
    int index = run->at + c->getString().getLength();
    for (int b : d.breakIndexes) {
        if (b < run->at)
            continue;
        if (b >= index)
            break;
        ++index;
    }
    return index;
}

// Replaces the text under the cursor by an expanded replacement, its "\f"s becoming page breaks;
// the cursor then covers the new text.
void replaceSpan(DocState &d, const Reference<text::XTextCursor> &span, bool spanHadBreak, const QString &replacement)
{
    QString plain = replacement;
    std::vector<int> breaks;
    for (int i = 0; i < plain.size();) {
        if (plain[i] == u'\f') {
            breaks.push_back(i);
            plain.remove(i, 1);
        } else {
            ++i;
        }
    }
    const Reference<text::XText> text = span->getText();
    span->setString(OUString());
    if (!plain.isEmpty())
        text->insertString(span.get(), toOffice(plain), true);
    auto setBreak = [&](int chars, bool on) {
        Reference<text::XTextCursor> c = text->createTextCursorByRange(span->getStart());
        moveBy(chars, [&](sal_Int16 n) { c->goRight(n, false); });
        Reference<beans::XPropertySet>(c, UNO_QUERY_THROW)
            ->setPropertyValue("BreakType", Any(on ? style::BreakType_PAGE_BEFORE : style::BreakType_NONE));
    };
    for (int b : breaks)
        setBreak(b, true);
    if (spanHadBreak && breaks.empty())
        setBreak(int(plain.size()), false);
    d.changed();
}

// The office's search for the find text: a regular expression when it uses codes.
void describe(const Reference<util::XSearchDescriptor> &desc, const FindOptions &o)
{
    const bool regex = wordfind::usesCodes(o.text);
    desc->setSearchString(regex ? ou(wordfind::toPattern(o.text)) : ou(o.text));
    desc->setPropertyValue("SearchRegularExpression", Any(regex));
    desc->setPropertyValue("SearchCaseSensitive", Any(o.matchCase));
    desc->setPropertyValue("SearchWords", Any(o.matchWholeWord));
    desc->setPropertyValue("SearchBackwards", Any(!o.forward));
}

// The office's own search, which also looks into tables.
bool findNative(DocState &d, const FindOptions &o)
{
    Reference<util::XSearchable> searchable(d.model, UNO_QUERY_THROW);
    Reference<util::XSearchDescriptor> desc = searchable->createSearchDescriptor();
    describe(desc, o);
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<text::XTextCursor> from = vc->getText()->createTextCursorByRange(o.forward ? vc->getEnd() : vc->getStart());
    Reference<text::XTextRange> found(searchable->findNext(from, desc), UNO_QUERY);
    if (!found.is() && o.wrap == Wrap::Continue)
        found.set(searchable->findFirst(desc), UNO_QUERY);
    if (!found.is())
        return false;
    selectRange(d, found);
    return true;
}

bool findInSnapshot(DocState &d, const FindOptions &o)
{
    refreshSnapshot(d, wordfind::usesPageBreak(o.text));
    const QRegularExpression re = wordfind::compile(o.text, o.matchCase, o.matchWholeWord);
    wordfind::Match m = wordfind::search(d.snapshot, re, snapshotIndex(d, o.forward), o.forward);
    if (!m.found() && o.wrap == Wrap::Continue)
        m = wordfind::search(d.snapshot, re, o.forward ? 0 : int(d.snapshot.size()), o.forward);
    const Reference<text::XTextCursor> match = m.found() ? spanCursor(d, m.start, m.start + m.length) : nullptr;
    if (!match.is())
        return false;
    selectRange(d, match);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------- WordApp

WordApp::WordApp() : m_core(std::make_shared<Core>()) {}

WordApp::~WordApp()
{
    quit();
}

void WordApp::start()
{
    guarded(*m_core, [&] { m_core->ensure(); });
}

bool WordApp::isRunning() const
{
    return m_core->desktop.is() && m_core->process.isAlive();
}

qint64 WordApp::officeProcessId() const
{
    return m_core->desktop.is() ? m_core->process.pid() : 0;
}

QString WordApp::officeFolder() const
{
    return m_core->process.folder();
}

void WordApp::quit()
{
    m_core->shutdown();
}

static std::shared_ptr<DocState> makeDocument(Core &core, const std::shared_ptr<Core> &shared,
                                              Reference<lang::XComponent> component, const QString &path,
                                              const QString &name)
{
    auto d = std::make_shared<DocState>();
    d->core = shared;
    d->generation = core.generation;
    d->component = component;
    d->model.set(component, UNO_QUERY_THROW);
    Reference<text::XTextDocument> td(component, UNO_QUERY_THROW);
    d->body = td->getText();
    d->path = path;
    d->name = name;
    if (path.isEmpty()) {
        // A new document is created now, as in Word.
        Reference<document::XDocumentPropertiesSupplier> sup(component, UNO_QUERY);
        if (sup.is()) {
            sup->getDocumentProperties()->setCreationDate(toOfficeTime(QDateTime::currentDateTime()));
        }
    }
    core.docs.push_back(d);
    core.active = d;
    return d;
}

Document WordApp::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("This file could not be found. (%1)").arg(path));
    Core &core = *m_core;
    return guarded(core, [&] {
        core.ensure();
        for (const auto &d : core.docs) {
            if (!d->path.isEmpty() && QFileInfo(d->path) == info) {
                core.active = d;
                return Document(d);
            }
        }
        Reference<lang::XComponent> component = core.loader->loadComponentFromURL(
            fileUrl(path), "_blank", 0, seq({prop("Hidden", Any(true)), prop("MacroExecutionMode", Any(sal_Int16(0)))}));
        if (!component.is())
            throw WordError(WordError::FileNotFound, QStringLiteral("The document could not be read. (%1)").arg(path));
        return Document(makeDocument(core, m_core, component, info.absoluteFilePath(), info.fileName()));
    });
}

Document WordApp::addFromTemplate(const QString &templatePath)
{
    if (!templatePath.isEmpty() && !QFileInfo(templatePath).isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("This file could not be found. (%1)").arg(templatePath));
    Core &core = *m_core;
    return guarded(core, [&] {
        core.ensure();
        Reference<lang::XComponent> component = core.loader->loadComponentFromURL(
            templatePath.isEmpty() ? OUString("private:factory/swriter") : fileUrl(templatePath), "_blank", 0,
            seq({prop("Hidden", Any(true)), prop("AsTemplate", Any(true)), prop("MacroExecutionMode", Any(sal_Int16(0)))}));
        if (!component.is())
            throw WordError(WordError::FileNotFound, QStringLiteral("The template could not be read. (%1)").arg(templatePath));
        return Document(makeDocument(core, m_core, component, QString(), QStringLiteral("Document%1").arg(++core.untitled)));
    });
}

QList<Document> WordApp::documents() const
{
    QList<Document> out;
    for (const auto &d : m_core->docs)
        out << Document(d);
    return out;
}

bool WordApp::hasDocument(const QString &name) const
{
    return m_core->find(name) != nullptr;
}

Document WordApp::document(const QString &name) const
{
    auto d = m_core->find(name);
    if (!d)
        throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist. (%1)").arg(name));
    return Document(d);
}

Document WordApp::activeDocument() const
{
    auto d = m_core->active.lock();
    if (!d || !d->open)
        throw WordError(WordError::NoDocument, QStringLiteral("This command is not available because no document is open."));
    return Document(d);
}

Selection WordApp::selection() const
{
    return Selection(activeDocument().d);
}

// --------------------------------------------------------------------------------------- Document

bool Document::isOpen() const
{
    if (!d || !d->open)
        return false;
    auto core = d->core.lock();
    return core && core->generation == d->generation;
}

QString Document::name() const
{
    coreOf(d);
    return d->name;
}

QString Document::fullName() const
{
    coreOf(d);
    return d->path.isEmpty() ? d->name : d->path;
}

void Document::activate()
{
    coreOf(d).active = d;
}

void Document::close(bool saveChanges)
{
    Core &core = coreOf(d);
    guarded(core, [&] {
        if (saveChanges && !saved())
            save();
        Reference<util::XCloseable> c(d->component, UNO_QUERY);
        try {
            if (c.is())
                c->close(true);
            else
                d->component->dispose();
        } catch (const util::CloseVetoException &) {
            d->component->dispose();
        }
        core.remove(d);
    });
}

void Document::save()
{
    coreOf(d);
    if (d->path.isEmpty())
        throw WordError(WordError::CommandFailed, QStringLiteral("%1 has not been saved yet: save it under a name first.").arg(d->name));
    onDoc(d, [&] {
        // Writer's store() keeps the format the file was read in; a new .doc name gets Word 97.
        Reference<frame::XStorable> st(d->model, UNO_QUERY_THROW);
        if (st->hasLocation())
            st->store();
        else
            saveAs(d->path);
    });
}

void Document::saveAs(const QString &path)
{
    // Word adds its document ending to a name without a known one ("QLM - Dr. Smith - Report").
    QString target = path;
    if (filterFor(QFileInfo(target).suffix()).isEmpty())
        target += QStringLiteral(".doc");
    const QFileInfo info(target);
    onDoc(d, [&] {
        Reference<frame::XStorable> st(d->model, UNO_QUERY_THROW);
        const OUString filter = ou(filterFor(info.suffix()));
        const auto args = seq({prop("FilterName", Any(filter)), prop("Overwrite", Any(true))});
        if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            st->storeToURL(fileUrl(target), args);
            return;
        }
        st->storeAsURL(fileUrl(target), args);
        d->path = info.absoluteFilePath();
        d->name = info.fileName();
    });
}

bool Document::saved() const
{
    return onDoc(d, [&] {
        Reference<util::XModifiable> m(d->model, UNO_QUERY_THROW);
        return !m->isModified();
    });
}

void Document::setSaved(bool isSaved)
{
    onDoc(d, [&] {
        Reference<util::XModifiable> m(d->model, UNO_QUERY_THROW);
        m->setModified(!isSaved);
    });
}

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

QString Document::text() const
{
    return onDoc(d, [&] { return fullText(*d); });
}

QString Document::range(int start, int end) const
{
    if (start < 0 || end < start)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The range %1 to %2 is not valid.").arg(start).arg(end));
    return onDoc(d, [&] { return fromOffice(cursorAt(*d, start, end)->getString()); });
}

Statistics Document::statistics() const
{
    return onDoc(d, [&] { return documentStatistics(*d); });
}

int Document::lineCount() const
{
    return onDoc(d, [&] { return keepingSelection(*d, [&] { return countAllLines(*d); }); });
}

int Document::pageCount() const
{
    return onDoc(d, [&] { return keepingSelection(*d, [&] { return lastPage(*d); }); });
}

int Document::paragraphCount() const
{
    return onDoc(d, [&] { return int(fromOffice(d->body->getString()).count(u'\r')) + 1; });
}

static Reference<text::XTextRange> paragraphAt(DocState &d, int index)
{
    Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    for (int i = 1; en->hasMoreElements(); ++i) {
        Any element = en->nextElement();
        if (i == index)
            return Reference<text::XTextRange>(element, UNO_QUERY);
    }
    throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
}

QString Document::paragraph(int index) const
{
    return onDoc(d, [&] {
        Reference<text::XTextRange> p = paragraphAt(*d, index);
        return p.is() ? fromOffice(p->getString()) : QString();
    });
}

int Document::tableCount() const
{
    return onDoc(d, [&] { return int(tables(*d)->getCount()); });
}

int Document::tableRows(int t) const
{
    return onDoc(d, [&] { return int(tableAt(*d, t)->getRows()->getCount()); });
}

int Document::tableColumns(int t) const
{
    return onDoc(d, [&] { return int(tableAt(*d, t)->getColumns()->getCount()); });
}

QString Document::cellText(int t, int row, int column) const
{
    return onDoc(d, [&] { return fromOffice(cell(*d, t, row, column)->getString()); });
}

void Document::clearTableBorders(int t)
{
    onChange(d, [&] {
        Reference<beans::XPropertySet> ps(tableAt(*d, t), UNO_QUERY_THROW);
        table::TableBorder2 b;
        b.IsTopLineValid = b.IsBottomLineValid = b.IsLeftLineValid = b.IsRightLineValid = true;
        b.IsHorizontalLineValid = b.IsVerticalLineValid = b.IsDistanceValid = true;
        ps->setPropertyValue("TableBorder2", Any(b));
        ps->setPropertyValue("ShadowFormat", Any(table::ShadowFormat()));
    });
}

QString Document::property(DocProperty which) const
{
    return onDoc(d, [&]() -> QString {
        Reference<document::XDocumentPropertiesSupplier> sup(d->model, UNO_QUERY_THROW);
        Reference<document::XDocumentProperties> p = sup->getDocumentProperties();
        switch (which) {
        case DocProperty::Subject:
            return qs(p->getSubject());
        case DocProperty::Author:
            return qs(p->getAuthor());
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
            if (t.Year == 0)
                return QString();
            const QDateTime dt(QDate(t.Year, t.Month, t.Day), QTime(t.Hours, t.Minutes, t.Seconds));
            return QLocale::c().toString(dt, QStringLiteral("M/d/yyyy h:mm:ss AP"));
        }
        case DocProperty::Manager: {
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
    onChange(d, [&] {
        Reference<document::XDocumentPropertiesSupplier> sup(d->model, UNO_QUERY_THROW);
        Reference<document::XDocumentProperties> p = sup->getDocumentProperties();
        switch (which) {
        case DocProperty::Subject:
            p->setSubject(ou(value));
            break;
        case DocProperty::Author:
            p->setAuthor(ou(value));
            break;
        case DocProperty::Keywords:
            p->setKeywords(value.isEmpty() ? Sequence<OUString>() : seq({ou(value)}));
            break;
        case DocProperty::Comments:
            p->setDescription(ou(value));
            break;
        case DocProperty::CreationTime: {
            const QDateTime dt = QLocale::c().toDateTime(value, QStringLiteral("M/d/yyyy h:mm:ss AP"));
            if (!dt.isValid())
                throw WordError(WordError::InvalidArgument, QStringLiteral("\"%1\" is not a date and time.").arg(value));
            p->setCreationDate(toOfficeTime(dt));
            break;
        }
        case DocProperty::Manager: {
            Reference<beans::XPropertyContainer> container = p->getUserDefinedProperties();
            Reference<beans::XPropertySet> user(container, UNO_QUERY_THROW);
            if (user->getPropertySetInfo()->hasPropertyByName("Manager"))
                user->setPropertyValue("Manager", Any(ou(value)));
            else
                container->addProperty("Manager", beans::PropertyAttribute::REMOVABLE, Any(ou(value)));
            break;
        }
        }
        Reference<util::XModifiable> m(d->model, UNO_QUERY);
        if (m.is())
            m->setModified(true);
    });
}

Selection Document::selection() const
{
    coreOf(d);
    return Selection(d);
}

// -------------------------------------------------------------------------------------- Selection

QString Selection::text() const
{
    return onDoc(d, [&] { return d->wholeStory ? fullText(*d) : fromOffice(selectionCursor(*d)->getString()); });
}

void Selection::setText(const QString &text)
{
    onEdit(d, [&] { replaceSelection(*d, toOffice(text), true); });
}

// The offset of the selection's start or end; inside a table, the table's place: just after the
// paragraph before it.
static int selectionOffset(DocState &d, bool atEnd)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<beans::XPropertySet> ps(vc, UNO_QUERY_THROW);
    Reference<text::XTextTable> table;
    ps->getPropertyValue("TextTable") >>= table;
    if (!table.is())
        return offsetOf(d, atEnd ? vc->getEnd() : vc->getStart());
    Reference<text::XTextRange> before;
    Reference<container::XEnumerationAccess> ea(d.body, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    while (en->hasMoreElements()) {
        const Any element = en->nextElement();
        if (Reference<text::XTextTable>(element, UNO_QUERY) == table)
            break;
        Reference<text::XTextRange> para(element, UNO_QUERY);
        if (para.is())
            before = para;
    }
    return before.is() ? offsetOf(d, before->getEnd()) + 1 : 0;
}

int Selection::start() const
{
    return onDoc(d, [&] { return selectionOffset(*d, false); });
}

int Selection::end() const
{
    return onDoc(d, [&] { return selectionOffset(*d, true); });
}

void Selection::setRange(int start, int end)
{
    if (start < 0 || end < start)
        throw WordError(WordError::InvalidArgument, QStringLiteral("The range %1 to %2 is not valid.").arg(start).arg(end));
    onMove(d, [&] { selectRange(*d, cursorAt(*d, start, end)); });
}

void Selection::homeKey(Unit unit, bool extend)
{
    onMove(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        if (unit == Unit::Story)
            vc->gotoStart(extend);
        else
            d->lineCursor->gotoStartOfLine(extend);
    });
}

void Selection::endKey(Unit unit, bool extend)
{
    onMove(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        if (unit == Unit::Story)
            vc->gotoEnd(extend);
        else
            d->lineCursor->gotoEndOfLine(extend);
    });
}

static void moveCells(DocState &d, int count)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    Reference<beans::XPropertySet> ps(vc, UNO_QUERY_THROW);
    Reference<text::XTextTable> tbl;
    ps->getPropertyValue("TextTable") >>= tbl;
    Reference<beans::XPropertySet> cellProps;
    ps->getPropertyValue("Cell") >>= cellProps;
    if (!tbl.is() || !cellProps.is())
        throw WordError(WordError::CommandFailed, QStringLiteral("The selection is not in a table."));
    OUString current;
    cellProps->getPropertyValue("CellName") >>= current;
    Sequence<OUString> names = tbl->getCellNames();
    int at = 0;
    for (int i = 0; i < names.getLength(); ++i)
        if (names[i] == current)
            at = i;
    int target = at + count;
    if (target >= names.getLength()) {
        // Moving on from the last cell adds rows, as Word's Tab does.
        const int columns = tbl->getColumns()->getCount();
        const int missing = (target - names.getLength()) / std::max(columns, 1) + 1;
        tbl->getRows()->insertByIndex(tbl->getRows()->getCount(), sal_Int16(missing));
        names = tbl->getCellNames();
        d.changed();
    }
    target = std::clamp(target, 0, int(names.getLength()) - 1);
    Reference<text::XText> c(tbl->getCellByName(names[target]), UNO_QUERY_THROW);
    vc->gotoRange(c->getStart(), false);
    vc->gotoRange(c->getEnd(), true);
}

void Selection::moveLeft(Unit unit, int count, bool extend)
{
    onMove(d, [&] {
        if (unit == Unit::Cell)
            return moveCells(*d, -count);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        int n = count;
        if (!extend && !selectionCursor(*d)->isCollapsed()) {
            vc->collapseToStart();
            --n;
        }
        moveBy(n, [&](sal_Int16 k) { vc->goLeft(k, extend); });
    });
}

void Selection::moveRight(Unit unit, int count, bool extend)
{
    onMove(d, [&] {
        if (unit == Unit::Cell)
            return moveCells(*d, count);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        int n = count;
        if (!extend && !selectionCursor(*d)->isCollapsed()) {
            vc->collapseToEnd();
            --n;
        }
        moveBy(n, [&](sal_Int16 k) { vc->goRight(k, extend); });
    });
}

void Selection::moveUp(int lines, bool extend)
{
    onMove(d, [&] {
        viewCursor(*d);
        moveBy(lines, [&](sal_Int16 k) { d->viewMoves->goUp(k, extend); });
    });
}

void Selection::moveDown(int lines, bool extend)
{
    onMove(d, [&] {
        viewCursor(*d);
        moveBy(lines, [&](sal_Int16 k) { d->viewMoves->goDown(k, extend); });
    });
}

void Selection::collapse(bool toStart)
{
    onMove(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        if (toStart)
            vc->collapseToStart();
        else
            vc->collapseToEnd();
    });
}

bool Selection::goToPage(bool next)
{
    return onMove(d, [&] {
        viewCursor(*d);
        const bool moved = next ? d->pageCursor->jumpToNextPage() : d->pageCursor->jumpToPreviousPage();
        if (moved)
            d->pageCursor->jumpToStartOfPage();
        return moved;
    });
}

void Selection::wholeStory()
{
    onDoc(d, [&] {
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        vc->gotoStart(false);
        vc->gotoEnd(true);
        d->wholeStory = true;
    });
}

void Selection::selectParagraph(int index)
{
    onMove(d, [&] {
        Reference<text::XTextRange> p = paragraphAt(*d, index);
        if (!p.is())
            throw WordError(WordError::NoSuchMember, QStringLiteral("The requested member of the collection does not exist."));
        selectRange(*d, p);
    });
}

void Selection::selectCell(int t, int row, int column)
{
    onMove(d, [&] { selectRange(*d, Reference<text::XTextRange>(cell(*d, t, row, column), UNO_QUERY_THROW)); });
}

void Selection::selectTable(int t)
{
    onMove(d, [&] {
        Reference<view::XSelectionSupplier> sel(d->model->getCurrentController(), UNO_QUERY_THROW);
        sel->select(Any(tableAt(*d, t)));
    });
}

bool Selection::inTable() const
{
    return onDoc(d, [&] {
        Reference<beans::XPropertySet> ps(viewCursor(*d), UNO_QUERY_THROW);
        Reference<text::XTextTable> tbl;
        ps->getPropertyValue("TextTable") >>= tbl;
        return tbl.is();
    });
}

void Selection::typeText(const QString &text)
{
    onEdit(d, [&] {
        replaceSelection(*d, toOffice(text), false);
    });
}

void Selection::typeParagraph()
{
    onEdit(d, [&] {
        replaceSelection(*d, OUString(), false);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        vc->getText()->insertControlCharacter(vc.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
}

void Selection::insertBreak()
{
    onEdit(d, [&] {
        replaceSelection(*d, OUString(), false);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        vc->getText()->insertControlCharacter(vc.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
        Reference<beans::XPropertySet> ps(vc, UNO_QUERY_THROW);
        ps->setPropertyValue("BreakType", Any(style::BreakType_PAGE_BEFORE));
    });
}

void Selection::insertFile(const QString &path)
{
    QString file = path;
    if (!QFileInfo(file).isFile() && QFileInfo(file).suffix().isEmpty() && QFileInfo(file + QStringLiteral(".doc")).isFile())
        file += QStringLiteral(".doc"); // Word finds a document named without its ending
    if (!QFileInfo(file).isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("This file could not be found. (%1)").arg(path));
    onEdit(d, [&] {
        replaceSelection(*d, OUString(), false);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        const OUString old = d->body->getString();
        const int before = old.getLength();
        const int at = offsetOf(*d, vc->getStart());
        const bool atParagraphStart = at == 0 || old[at - 1] == u'\n';
        Reference<text::XTextCursor> c = vc->getText()->createTextCursorByRange(vc->getStart());
        Reference<document::XDocumentInsertable> ins(c, UNO_QUERY_THROW);
        ins->insertDocumentFromURL(fileUrl(file), Sequence<beans::PropertyValue>());
        // Word keeps the inserted file's last paragraph mark and leaves the cursor after it.
        int added = d->body->getString().getLength() - before;
        if (atParagraphStart && added > 0) {
            // Writer splits off an empty paragraph in front of what it inserts there; Word does not.
            Reference<text::XTextCursor> lead = cursorAt(*d, at, at + 1);
            if (lead->getString() == "\n") {
                lead->setString(OUString());
                --added;
            }
        }
        selectRange(*d, cursorAt(*d, at + added, at + added));
        vc->getText()->insertControlCharacter(vc.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
}

void Selection::deleteText(int count)
{
    onEdit(d, [&] {
        Reference<text::XTextCursor> c = selectionCursor(*d);
        if (c->isCollapsed())
            moveBy(count, [&](sal_Int16 k) { c->goRight(k, true); });
        c->setString(OUString());
        viewCursor(*d)->gotoRange(c->getStart(), false);
    });
}

template <class T>
static T charProperty(DocState &d, const char *name, T mixed)
{
    Reference<beans::XPropertyState> state(viewCursor(d), UNO_QUERY_THROW);
    if (state->getPropertyState(OUString::createFromAscii(name)) == beans::PropertyState_AMBIGUOUS_VALUE)
        return mixed;
    Reference<beans::XPropertySet> ps(viewCursor(d), UNO_QUERY_THROW);
    T value = mixed;
    ps->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    return value;
}

static void setCharProperty(DocState &d, const char *name, const Any &value)
{
    const OUString property = OUString::createFromAscii(name);
    Reference<beans::XPropertySet> ps(viewCursor(d), UNO_QUERY_THROW);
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
    return onDoc(d, [&] { return double(charProperty<float>(*d, "CharHeight", 0)); });
}

void Selection::setFontSize(double points)
{
    onChange(d, [&] { setCharProperty(*d, "CharHeight", Any(float(points))); });
}

QString Selection::fontName() const
{
    return onDoc(d, [&] { return qs(charProperty<OUString>(*d, "CharFontName", OUString())); });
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
    Reference<text::XTextCursor> c = vc->getText()->createTextCursorByRange(vc.get());
    Reference<container::XEnumerationAccess> ea(c, UNO_QUERY_THROW);
    Reference<container::XEnumeration> en = ea->createEnumeration();
    std::vector<Reference<beans::XPropertySet>> out;
    while (en->hasMoreElements()) {
        Reference<beans::XPropertySet> p(en->nextElement(), UNO_QUERY);
        if (p.is())
            out.push_back(p);
    }
    return out;
}

int Selection::paragraphCount() const
{
    return onDoc(d, [&] { return int(selectedParagraphs(*d).size()); });
}

void Selection::removeNumbers()
{
    onChange(d, [&] {
        for (const auto &p : selectedParagraphs(*d)) {
            p->setPropertyValue("NumberingStyleName", Any(OUString()));
            p->setPropertyValue("NumberingRules", Any());
        }
    });
}

int Selection::countNumberedItems() const
{
    return onDoc(d, [&] {
        int n = 0;
        for (const auto &p : selectedParagraphs(*d)) {
            OUString label;
            if (p->getPropertySetInfo()->hasPropertyByName("ListLabelString"))
                p->getPropertyValue("ListLabelString") >>= label;
            if (!label.isEmpty())
                ++n;
        }
        return n;
    });
}

Statistics Selection::statistics() const
{
    return onDoc(d, [&] {
        if (d->wholeStory)
            return documentStatistics(*d);
        Reference<text::XTextViewCursor> vc = viewCursor(*d);
        const SavedSelection saved = saveSelection(*d);
        const QString text = fromOffice(selectionCursor(*d)->getString());
        Statistics s;
        s.characters = countChars(text, false);
        s.charactersWithSpaces = countChars(text, true);
        s.paragraphs = countParagraphs(text);

        Reference<text::XTextRange> startPoint = saved.range->getStart();
        Reference<text::XTextRange> endPoint = saved.range->getEnd();
        vc->gotoRange(endPoint, false);
        const awt::Point endAt = vc->getPosition();
        // A range ending at the start of a line leaves that line out, unless it is the document's
        // last (empty) line: the whole text counts it, as the printed page shows it.
        Reference<text::XTextRangeCompare> compare(d->body, UNO_QUERY_THROW);
        const bool atStoryEnd = endPoint->getText() == d->body && compare->compareRegionEnds(endPoint, d->body->getEnd()) == 0;
        const bool endsAtLineStart = !text.isEmpty() && !atStoryEnd && d->lineCursor->isAtStartOfLine();
        const int lastPageNo = d->pageCursor->getPage();
        vc->gotoRange(startPoint, false);
        const int firstPageNo = d->pageCursor->getPage();
        d->lineCursor->gotoStartOfLine(false);
        awt::Point at = vc->getPosition();
        int lines = 1;
        while (d->viewMoves->goDown(1, false)) {
            const awt::Point next = vc->getPosition();
            if (next.Y <= at.Y || next.Y > endAt.Y)
                break;
            if (next.Y == endAt.Y && endsAtLineStart)
                break;
            ++lines;
            at = next;
        }
        s.lines = lines;
        s.pages = std::max(1, lastPageNo - firstPageNo + 1);
        restoreSelection(*d, saved);
        return s;
    });
}

bool Selection::find(const FindOptions &options)
{
    if (options.replace == Replace::All)
        return replaceAll(options) > 0;
    return onDoc(d, [&] {
        const bool found = wordfind::needsSnapshot(options.text) ? findInSnapshot(*d, options) : findNative(*d, options);
        if (found)
            d->wholeStory = false;
        if (found && options.replace == Replace::One) {
            const QString r = wordfind::expandReplacement(options.replacement);
            if (r.contains(u'\f') || wordfind::needsSnapshot(options.text)) {
                const Reference<text::XTextCursor> span = selectionCursor(*d);
                replaceSpan(*d, span, wordfind::usesPageBreak(options.text), r);
                selectRange(*d, span);
            } else {
                replaceSelection(*d, toOffice(r), true);
                d->changed();
            }
        }
        return found;
    });
}

int Selection::replaceAll(FindOptions o)
{
    if (o.text.isEmpty())
        return 0;
    return onDoc(d, [&] {
        const QString replacement = wordfind::expandReplacement(o.replacement);
        const bool snapshot = wordfind::needsSnapshot(o.text) || replacement.contains(u'\f');
        if (!snapshot && o.wrap == Wrap::Continue) {
            Reference<util::XReplaceable> rep(d->model, UNO_QUERY_THROW);
            Reference<util::XReplaceDescriptor> desc = rep->createReplaceDescriptor();
            describe(desc.get(), o);
            desc->setPropertyValue("SearchBackwards", Any(false));
            desc->setReplaceString(wordfind::usesCodes(o.text) ? ou(wordfind::officeReplacement(replacement)) : ou(replacement));
            d->changed();
            return int(rep->replaceAll(desc.get()));
        }
        if (!snapshot) {
            // From the selection to the end (or the start), tables included, match by match.
            Reference<util::XSearchable> searchable(d->model, UNO_QUERY_THROW);
            Reference<util::XSearchDescriptor> desc = searchable->createSearchDescriptor();
            describe(desc, o);
            Reference<text::XTextViewCursor> vc = viewCursor(*d);
            Reference<text::XTextRange> from = o.forward ? vc->getStart() : vc->getEnd();
            const OUString text = toOffice(replacement);
            int replaced = 0;
            for (;;) {
                Reference<text::XTextRange> found(searchable->findNext(from, desc), UNO_QUERY);
                if (!found.is())
                    return replaced;
                Reference<text::XTextCursor> c = found->getText()->createTextCursorByRange(found);
                c->setString(OUString());
                if (!text.isEmpty())
                    c->getText()->insertString(c.get(), text, true);
                from = o.forward ? c->getEnd() : c->getStart();
                ++replaced;
                d->changed();
            }
        }
        // "^p"/"^m": matches in the snapshot, replaced from the last so earlier offsets stay valid.
        refreshSnapshot(*d, wordfind::usesPageBreak(o.text) || replacement.contains(u'\f'));
        const QRegularExpression re = wordfind::compile(o.text, o.matchCase, o.matchWholeWord);
        int from = 0;
        int until = int(d->snapshot.size());
        if (o.wrap == Wrap::Stop) {
            if (o.forward)
                from = snapshotIndex(*d, false);
            else
                until = snapshotIndex(*d, true);
        }
        struct Span { int a, b; bool hadBreak; };
        std::vector<Span> spans;
        auto it = re.globalMatch(d->snapshot, from);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedEnd() > until)
                break;
            if (m.capturedLength() == 0)
                continue;
            spans.push_back({int(m.capturedStart()), int(m.capturedEnd()), m.captured().contains(u'\f')});
        }
        int replaced = 0;
        for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
            if (const Reference<text::XTextCursor> span = spanCursor(*d, s->a, s->b); span.is()) {
                replaceSpan(*d, span, s->hadBreak, replacement);
                ++replaced;
            }
        }
        return replaced;
    });
}

// ------------------------------------------------------------------------------------ baseline

// Open, count the laid-out lines and close a document in plain UNO calls, nothing of the layer's
// bookkeeping: the yardstick of the benchmark.
int wordprocBareLineCount(WordApp &app, const QString &path)
{
    Core &core = *app.m_core;
    core.ensure();
    Reference<lang::XComponent> doc =
        core.loader->loadComponentFromURL(fileUrl(path), "_blank", 0, seq({prop("Hidden", Any(true))}));
    Reference<frame::XModel> model(doc, UNO_QUERY_THROW);
    Reference<text::XTextViewCursorSupplier> sup(model->getCurrentController(), UNO_QUERY_THROW);
    Reference<text::XTextViewCursor> vc = sup->getViewCursor();
    Reference<view::XViewCursor> moves(vc, UNO_QUERY_THROW);
    Reference<view::XLineCursor> line(vc, UNO_QUERY_THROW);
    vc->gotoStart(false);
    int n = 1;
    while (moves->goDown(1, false))
        ++n;
    line->gotoStartOfLine(false);
    if (moves->goDown(1, false))
        --n;
    Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    return n;
}

// ------------------------------------------------------------------------- for the other files

#include "SelectionAccess.h"

void wordproc_detail::editAtSelection(const std::shared_ptr<DocState> &d, const EditStep &step)
{
    onEdit(d, [&] { step(d->model, viewCursor(*d)); });
}
