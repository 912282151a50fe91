#pragma once

// Private to the word-processor layer: the state behind the Document and Selection handles, the
// office connection, and the helpers the layer's files share. Only src/wordproc includes this.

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
#include <com/sun/star/text/XParagraphCursor.hpp>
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using namespace com::sun::star;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace wordproc_detail {

inline constexpr char kLostText[] = "The remote server machine does not exist or is unavailable";

// ---------------------------------------------------------------------------- conversions (WordUno)

OUString ou(const QString &s);
QString qs(const OUString &s);
OUString fileUrl(const QString &path);
beans::PropertyValue prop(const char *name, const Any &value);
// Writer separates paragraphs with "\n"; the layer speaks Word's "\r".
QString fromOffice(const OUString &s);
// Writer's insertString splits paragraphs at "\r".
OUString toOffice(QString s);
const Reference<uno::XComponentContext> &localContext();
util::DateTime toOfficeTime(const QDateTime &dt);
QString cellName(int row, int column);
// The office's filter for a file ending; empty for an ending it does not write.
QString filterFor(const QString &suffix);

template <class T>
Sequence<T> seq(std::initializer_list<T> items)
{
    Sequence<T> s(static_cast<sal_Int32>(items.size()));
    T *p = s.getArray();
    for (const auto &i : items)
        *p++ = i;
    return s;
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

// ------------------------------------------------------------------------ state (WordApp.cpp)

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
    Reference<beans::XPropertySet> viewProperties;
    Reference<beans::XPropertyState> viewStates;
    Reference<beans::XPropertySet> viewSettings; // the document view's own properties
    Reference<container::XIndexAccess> tables;   // the document's tables, as the office keeps them
    Reference<document::XDocumentProperties> properties;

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

    // Cursors of the main text the layer moves for its own measuring, made once per document:
    // each office call is a round trip, and making a cursor is one more.
    Reference<text::XTextCursor> measureCursor;
    Reference<text::XTextCursor> placeCursor;
    // The last search's descriptor and what it describes: a search repeated with the same
    // options (the walks over a document's pages do) reuses it.
    Reference<util::XSearchDescriptor> searchDescriptor;
    QString searchKey;
    // The main text as Document::text() last read it, as of `textVersion` (documents without
    // tables only: their text is one read).
    quint64 textVersion = ~quint64(0);
    QString text;
    // The version the layout was last completed for (settleLayout).
    quint64 layoutVersion = ~quint64(0);
    // Whether the document holds tables, as of `tablesVersion`.
    quint64 tablesVersion = ~quint64(0);
    bool hasTables = true;

    // Set by WholeStory until the selection moves: Writer's own selection cannot reach from a table
    // at the very start into the text after it, so the whole story is read from the document.
    bool wholeStory = false;

    void changed() { ++version; }
};

// A connection to a running office.
struct Connection
{
    Reference<uno::XComponentContext> remote;
    Reference<frame::XDesktop2> desktop;
};

// A start of the office in a thread of its own (WordApp::startInBackground). The thread launches
// the office and connects to it, then stays until the office has ended (an office ends with the
// thread that launched it, see OfficeProcess).
struct BackgroundStart
{
    std::thread thread;
    std::atomic<bool> cancelled{false}; // the core no longer wants this office: the start gives up
    std::mutex lock;                    // guards what follows
    std::condition_variable changed;
    bool prepared = false;              // the office's folder is made (or could not be made)
    bool done = false;                  // the start ended, connected or failed
    bool release = false;               // the thread may end
    Connection connection;              // when connected, until the core takes it over
    std::exception_ptr error;           // when it failed: what a start in the calling thread would have thrown
};

struct Core
{
    OfficeProcess process;
    // Held around each use of the process while a start runs in the background: the start's
    // thread launches and checks it, the core's own thread may stop it at any moment.
    std::mutex processLock;
    std::unique_ptr<BackgroundStart> starting;
    Reference<uno::XComponentContext> remote;
    Reference<frame::XDesktop2> desktop;
    Reference<frame::XComponentLoader> loader;
    unsigned generation = 1;
    std::vector<std::shared_ptr<DocState>> docs;
    std::weak_ptr<DocState> active;
    int untitled = 0;

    // Starts the office and connects to it, unless connected already; a start in the background
    // is waited for and taken over, or its failure thrown.
    void ensure();
    void startInBackground();
    // The office's folder; while a start in the background makes it, once it is made.
    QString folder();

    ~Core()
    {
        endBackgroundStart();
        endAtExit(this, false);
    }

    // A WordApp that lives until static destruction would call into an already torn-down UNO
    // runtime; an exit handler registered after the runtime's start ends the offices first.
    static void endAtExit(Core *core, bool add = true);

    // Forgets the office and everything that lived in it, then ends its process (a start in the
    // background too, at once).
    void forget(int graceMs);
    // Joins the thread of a start in the background, once its office has been stopped.
    void endBackgroundStart();
    // Launches an office and connects to it in the calling thread; throws as ensure() does.
    // `cancelled` set from another thread makes it give up at its next look at the process. `warm`
    // also has the office read its first document, which no user waits for in the background.
    static Connection connect(OfficeProcess &process, std::mutex &processLock, const std::atomic<bool> &cancelled, bool warm);

    // The office died under a call.
    void lost() { forget(0); }

    void shutdown();
    std::shared_ptr<DocState> find(const QString &name) const;
    void remove(const std::shared_ptr<DocState> &d);
};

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

Core &coreOf(const std::shared_ptr<DocState> &d);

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
// ------------------------------------------------------------------- document parts (WordDocument)

Reference<text::XTextViewCursor> viewCursor(DocState &d);
// The view cursor's properties: the selection's character and paragraph attributes.
const Reference<beans::XPropertySet> &viewProperties(DocState &d);
const Reference<beans::XPropertyState> &viewStates(DocState &d);
Reference<container::XIndexAccess> tables(DocState &d);
const Reference<document::XDocumentProperties> &documentProperties(DocState &d);
Reference<text::XTextTable> tableAt(DocState &d, int index);
Reference<text::XText> cell(DocState &d, int t, int row, int column);
// Character offset of a point of the main text.
int offsetOf(DocState &d, const Reference<text::XTextRange> &point);
// The same for a point known to be collapsed (a view cursor's start or end).
int offsetOfPoint(DocState &d, const Reference<text::XTextRange> &point);
// The main text of a document without tables, read once per change of the document.
QString mainText(DocState &d);
// Whether the document holds tables; read once per change of the document.
bool hasTables(DocState &d);
Reference<text::XTextCursor> cursorAt(DocState &d, int start, int end);
Reference<text::XTextRange> paragraphAt(DocState &d, int index);

template <class Range>
void selectRange(DocState &d, const Reference<Range> &r)
{
    Reference<text::XTextViewCursor> vc = viewCursor(d);
    vc->gotoRange(r->getStart(), false);
    vc->gotoRange(r->getEnd(), true);
}

// ------------------------------------------------------------------------ selection (WordSelection)

// The selection as a model cursor. Writer's view cursor reports a selection that covers a whole
// cell's text as empty, the model cursor over the same range does not.
Reference<text::XTextCursor> selectionCursor(DocState &d);
// Replaces the selection by text and leaves the cursor after it (or the new text selected).
void replaceSelection(DocState &d, const OUString &text, bool keepSelected);
bool typeAtCollapsed(DocState &d, const OUString &text);
// Selects the main text's characters [start, end) with the document's own place cursor.
void placeSelection(DocState &d, int start, int end);
// The document's place cursor, made on first use, moved (collapsed) to a main-text position.
const Reference<text::XTextCursor> &placeCursorAt(DocState &d, int at);
// Lays the whole document out when it changed since the last page measure. Writer formats the
// pages after an edit in the background, so a page measure taken meanwhile could see them as they
// were, more often the busier the machine.
void settleLayout(DocState &d);
// The last page's number, read in a way that settles the layout as well.
int settledLastPage(DocState &d);

// ------------------------------------------------------------------------------ find (WordSearch)

// Replaces the text under the cursor by an expanded replacement, its "\f"s (each after a "\r")
// becoming page breaks; the cursor then covers the new text.
// Takes the "\f"s out of a text; where each stood, as offsets into what is left, ascending.
std::vector<int> takeBreaks(QString &text);
void replaceSpan(DocState &d, const Reference<text::XTextCursor> &span, bool spanHadBreak, const QString &replacement);

// ---------------------------------------------------------------------- measuring (WordStatistics)

// Layout lines from the document start, walking the view cursor down (one remote call a line).
int countAllLines(DocState &d);
int lastPage(DocState &d);

// The selection's two ends, each kept where the text around it moves.
struct SavedSelection
{
    Reference<text::XTextRange> start, end;
};

SavedSelection saveSelection(DocState &d);
void restoreSelection(DocState &d, const SavedSelection &s);

// Measures with the view cursor and puts the selection back, as Word's statistics leave it alone.
template <class F>
auto keepingSelection(DocState &d, F &&measure) -> decltype(measure())
{
    const SavedSelection saved = saveSelection(d);
    auto result = measure();
    restoreSelection(d, saved);
    return result;
}

int countChars(const QString &text, bool withSpaces);
int countParagraphs(const QString &text);
// Text of a range of the main text with the tables' cells, each cell ending in a paragraph mark.
QString fullText(DocState &d);
Statistics documentStatistics(DocState &d);

} // namespace wordproc_detail
