#pragma once

// The program's one connection to the word processor (LibreOffice Writer, driven headless).
//
// Usage
// -----
//   WordApp &word = ...;                       // made by the main window; cheap, the office starts on first use
//   word.startInBackground();                  // or sooner: while the user reads the window
//   Document doc = word.open(path);            // opened hidden; becomes the active document
//   Document doc = word.addFromTemplate(path); // new untitled document ("Document1", ...) from a template
//   Document doc = word.addFromTemplate({});   // a new blank document
//   word.documents(), word.hasDocument("a.doc"), word.document("A.DOC")  // names compare case-blind
//   word.activeDocument(), doc.activate()
//
//   QString all = doc.text();                  // whole text in one call (tables included); search it in C++
//   Statistics st = doc.statistics();          // pages, laid-out lines, characters, paragraphs
//   int lines = doc.lineCount();               // the fast whole-document line count
//   LineSpan foot = doc.lines(at, 6, 3);       // line starts around a position, in one walk
//   doc.setProperty(DocProperty::Keywords, "Formated"); doc.property(DocProperty::Comments)
//   doc.saveAs(dir + "/x.doc");                // ".doc" = Word 97; a name without a known ending gets ".doc"
//   PrintOptions p; p.pages = "1,3,5-7"; p.copies = 2; p.printer = "Office_Laser"; doc.printOut(p);
//   p.pdfFile = "/tmp/x.pdf"; doc.printOut(p);  // the same pages and copies to a PDF file instead
//   doc.convertTablesToText();                 // every table becomes tab-separated paragraphs
//   doc.close(false);                          // discard; close(true) saves first
//
//   Selection sel = word.selection();          // the active document's selection (a view cursor)
//   sel.homeKey(Unit::Story); sel.typeText("Dear Dr. Smith"); sel.typeParagraph(); sel.insertBreak();
//   FindOptions f; f.text = "^p^p"; f.replacement = "^p"; f.wrap = Wrap::Continue; f.replace = Replace::All;
//   sel.find(f);                               // true when found (the match is then selected)
//   sel.statistics().lines                     // of the selected range
//   sel.typeTable({{{"1/5/2026"}, {"Sub Total", true}}}); // rows of cells into the table at the selection,
//                                              // in a few calls however many rows (WordTables.cpp)
//
// Positions (start(), end(), setRange, Document::range) count characters of the main text from 0,
// one per paragraph mark; a manual page break takes no position. A selection inside a table
// reports the table's place. wholeStory() selects everything, a table at the start included, until
// the selection moves. Text read back ends paragraphs with "\r" (like Word), tabs are "\t"; text
// written may use "\r" or "\n" for a paragraph mark.
//
// Errors: every failing call throws WordError. number() 462 = the connection to the office was lost
// (the office died); the next call starts a fresh office, documents of the old one are gone.
// 5151 = a document or template file is missing or unreadable (description names the file).
// Others: 4198 command failed, 4248 no document open, 5825 the document was closed,
// 5941 no such document/table/cell, 5 invalid argument, 429 the office could not be started.
//
// Documents and Selections are small handles; copies refer to the same document.

#include <QList>
#include <QString>

#include <exception>
#include <memory>

class WordError : public std::exception
{
public:
    enum : int {
        InvalidArgument = 5,
        CannotStart = 429,
        LostConnection = 462,
        CommandFailed = 4198,
        NoDocument = 4248,
        FileNotFound = 5151,
        DocumentClosed = 5825,
        NoSuchMember = 5941,
    };

    WordError(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

enum class Unit { Character = 1, Line = 5, Story = 6, Cell = 12 };
enum class Wrap { Stop = 0, Continue = 1 };
enum class Replace { None = 0, One = 1, All = 2 };
// Built-in document properties by their Word index.
enum class DocProperty { Subject = 2, Author = 3, Keywords = 4, Comments = 5, CreationTime = 11, Manager = 20 };

struct Statistics
{
    int pages = 0;
    int lines = 0;
    int characters = 0;           // without spaces
    int charactersWithSpaces = 0; // paragraph marks never count
    int paragraphs = 0;           // paragraphs holding text
};

// Laid-out lines of a stretch of the main text, as Document::lines() reads them in one walk.
struct LineSpan
{
    QList<int> starts;       // each line's first position, ascending
    QString text;            // from the first line's start to the end of the last line
    bool atStoryEnd = false; // the last line is the text's last

    bool isEmpty() const { return starts.isEmpty(); }
    // Where the last line ends: before its paragraph mark, or where the next line wraps on.
    int end() const { return starts.isEmpty() ? -1 : starts.front() + int(text.size()); }
    // The index of the line holding a position, -1 when the span does not reach it. A position
    // where a line wraps belongs to the line it starts.
    int lineOf(int at) const;
    // A line's text, with its paragraph mark when it ends a paragraph.
    QString lineText(int line) const;
};

// Text may hold the codes "^p" paragraph mark, "^t" tab, "^m" manual page break, "^#" any digit
// ("^^" is a caret). "^p" and "^m" match in the main text between tables, never into or across a
// table. Wildcards, sounds-like and word forms are not offered by this layer.
struct FindOptions
{
    QString text;
    QString replacement;
    bool forward = true;
    Wrap wrap = Wrap::Stop;
    Replace replace = Replace::None;
    bool matchCase = false;
    bool matchWholeWord = false;
};

struct PrintOptions
{
    QString pages;   // empty = all pages, else a list such as "1,3,5-7"
    int copies = 1;
    QString printer; // a print-service printer by name; empty = the default printer; unknown or none: 4198
    QString pdfFile; // when set, the same pages go to this PDF file instead of a printer
    QString title;   // the print job's name; empty = the document's file name
};

namespace wordproc_detail {
struct DocState;
struct Core;
}

// One cell's text for Selection::typeTable, optionally bold.
struct TableCell
{
    QString text;
    bool bold = false;
};
using TableLine = QList<TableCell>;

class Selection;

// A stretch of a document that begins at its start or at a manual page break.
struct PageSection
{
    int firstPage = 1; // the printed page it begins on
    QString text;      // its paragraphs, each ended by "\r" but the last; tables left out
};

class Document
{
public:
    Document() = default;
    bool isNull() const { return !d; }
    bool isOpen() const; // false once closed or lost with its office

    QString name() const;     // file name without folder, or "DocumentN" while untitled
    QString fullName() const; // path, or the name while untitled
    void activate();
    void close(bool saveChanges);
    void save();
    void saveAs(const QString &path);
    bool saved() const;
    void setSaved(bool saved);
    void printOut(const PrintOptions &options);

    QString text() const;
    QString range(int start, int end) const;
    Statistics statistics() const;
    int lineCount() const;
    int pageCount() const;
    int paragraphCount() const;
    QString paragraph(int index) const; // 1-based, without its mark

    // The lines around a position: up to `above` lines above the one holding it and `below`
    // lines below, in one walk (about three office calls a line) instead of a move and a
    // position read for each. Empty when the document has tables. The selection stays.
    LineSpan lines(int at, int above, int below) const;

    int tableCount() const;
    bool hasTables() const; // the same as tableCount() > 0, remembered until the next change
    int tableRows(int table) const;    // tables and cells are 1-based
    int tableColumns(int table) const;
    QString cellText(int table, int row, int column) const;
    void clearTableBorders(int table);   // all borders off, no shadow
    // Every table, nested ones too, becomes text: a row is a paragraph, its cells joined by tabs,
    // a cell of several paragraphs keeps them. The selection returns to the start.
    void convertTablesToText();

    QString property(DocProperty which) const;
    void setProperty(DocProperty which, const QString &value);

    // Takes the paragraphs a range touches out of their lists, as Selection::removeNumbers does,
    // without moving the selection.
    void removeNumbers(int start, int end);

    // Holds the layout back while many edits are made (the pages of a printed report) and lays
    // the document out once at the unlock; locks nest. Line and page measures and moves by line
    // are only right again after the last unlock.
    void lockLayout();
    void unlockLayout();

    Selection selection() const;

    // Label sheets (WordLabelCells.cpp). A cell's text, "\r" parting its paragraphs; a row
    // beyond the table is added at its end first (copies of the last row). The lines a cell shows.
    void setCellText(int table, int row, int column, const QString &text);
    int cellLineCount(int table, int row, int column) const;

    bool operator==(const Document &other) const { return d == other.d; }

    // The document cut at its manual page breaks, in order (WordPages.cpp).
    QList<PageSection> pageSections() const;

private:
    friend class WordApp;
    friend class Selection;
    explicit Document(std::shared_ptr<wordproc_detail::DocState> state) : d(std::move(state)) {}
    std::shared_ptr<wordproc_detail::DocState> d;
};

// A paragraph's indents in points: where its lines start from the margin, and where its first
// line starts against the others (negative: the first line hangs out to the left).
struct Indents
{
    double left = 0;
    double firstLine = 0;
};

class Selection
{
public:
    Selection() = default;
    Document document() const { return Document(d); }

    QString text() const;
    void setText(const QString &text); // replaces the selection and keeps the new text selected
    int start() const;
    int end() const;
    void setRange(int start, int end);

    void homeKey(Unit unit, bool extend = false); // Line or Story
    void endKey(Unit unit, bool extend = false);
    void moveLeft(Unit unit = Unit::Character, int count = 1, bool extend = false); // Character or Cell
    void moveRight(Unit unit = Unit::Character, int count = 1, bool extend = false);
    void moveUp(int lines = 1, bool extend = false);
    void moveDown(int lines = 1, bool extend = false);
    void collapse(bool toStart = true);
    bool goToPage(bool next); // next or previous page's first line; false at the end
    void wholeStory();
    void selectParagraph(int index); // 1-based
    void selectCell(int table, int row, int column);
    void selectTable(int table);
    bool inTable() const;

    void typeText(const QString &text); // replaces the selection, cursor after the text
    void typeParagraph();
    void insertBreak(); // manual page break
    void insertFile(const QString &path);
    void deleteText(int count = 1); // the selection, or count characters forward when collapsed

    bool bold() const;
    void setBold(bool on);
    bool italic() const;
    void setItalic(bool on);
    bool underline() const;
    void setUnderline(bool on);
    double fontSize() const; // 0 when the selection mixes sizes
    void setFontSize(double points);
    QString fontName() const; // empty when mixed; the first of the office's fallback list
    void setFontName(const QString &name);
    void setShadow(bool on);
    void centre();

    int paragraphCount() const;
    void removeNumbers();
    int countNumberedItems() const;
    Indents indents() const;                 // of the selection's first paragraph
    void setIndents(const Indents &indents); // every paragraph the selection touches

    Statistics statistics() const; // of the selected range
    int pageCount() const;         // pages the selected range spans (statistics().pages without the line walk)
    bool find(const FindOptions &options); // Replace::All returns whether anything was replaced
    int replaceAll(FindOptions options);   // the number of replacements

    // Types lines into the table holding the selection: line i fills table row (selection's row + i)
    // from the selection's column on, replacing what the cells held; rows are added at the table's
    // end as needed (copies of its last row). The text goes in as typed (no number recognition);
    // cells marked bold become bold. A line longer than the row is cut at the table's edge. The
    // selection ends at the end of the last cell typed. Not in a table: 4198.
    void typeTable(const QList<TableLine> &lines);

    // The printed page on which the selection starts (WordPages.cpp).
    int startPage() const;

private:
    friend class Document;
    friend class WordApp;
    explicit Selection(std::shared_ptr<wordproc_detail::DocState> state) : d(std::move(state)) {}
    std::shared_ptr<wordproc_detail::DocState> d;
};

class WordApp
{
public:
    WordApp();
    ~WordApp();
    WordApp(const WordApp &) = delete;
    WordApp &operator=(const WordApp &) = delete;

    Document open(const QString &path);
    Document addFromTemplate(const QString &templatePath); // empty path: a blank document
    QList<Document> documents() const;
    bool hasDocument(const QString &name) const;
    Document document(const QString &name) const; // throws 5941 when not open
    Document activeDocument() const;               // throws 4248 when none
    Selection selection() const;                   // of the active document

    // Starts the office now instead of at the first call.
    void start();
    // Starts the office in a thread of its own and returns at once. The first call that needs the
    // office waits for what remains of the start, and throws what start() would have thrown should
    // the start have failed. quit() meanwhile ends the office at once, waiting for nothing.
    void startInBackground();
    bool isRunning() const;
    // The office's process (group) id, 0 when not running; tests kill it to simulate a crash.
    qint64 officeProcessId() const;
    // Folder of this process's office profile, temporary files and log.
    QString officeFolder() const;

    // Whether an office other than this one has the document open: an office keeps a lock file
    // (".~lock.NAME#") beside every document it has open. A lock file left by an office of this
    // program that no longer has the document (that office was killed, or this one restarted)
    // names that office's profile folder: it is removed, and the document is free.
    bool openElsewhere(const QString &path) const;

    void quit();

private:
    // The benchmark's baseline: the same work in bare UNO calls on this office.
    friend int wordprocBareLineCount(WordApp &app, const QString &path);
    std::shared_ptr<wordproc_detail::Core> m_core;
};
