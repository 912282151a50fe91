#pragma once

#include <QTableWidget>

struct FileIdentity;

// The project window's one table: a row per project file, its name first with the box that ticks
// it, then what recognition found in it (doctor, practice, typist, type) and its processing marks
// (Formated, Cover Letters, Labels, Printed). Reading a file's status against its own row is all
// the layout has to make sure of.
//
// The table is also the project's file list: count(), item(row) (the name cell, whose check state
// is the tick) and setCurrentRow() are those of a list of the files.
class ProjectFileTable : public QTableWidget
{
    Q_OBJECT

public:
    enum Column { FileName, Doctor, Practice, Typist, Type, Formated, CoverLetters, Labels, Printed, ColumnCount };

    explicit ProjectFileTable(QWidget *parent = nullptr);

    int count() const { return rowCount(); }
    using QTableWidget::item;
    QTableWidgetItem *item(int row) const { return QTableWidget::item(row, FileName); }
    void setCurrentRow(int row);

    // Appends a ticked row for the file, its other cells empty.
    void appendFile(const QString &name);
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    // The identity columns of a row.
    void showIdentity(int row, const FileIdentity &identity);
};
