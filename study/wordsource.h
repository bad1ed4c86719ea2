#pragma once

#include "data/records.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QSpinBox;

// Which words leave the program (exported or printed): a book of the
// catalogue or the custom library, from one section to another, or the
// current student's mistake book.
class WordSourcePicker : public QWidget
{
    Q_OBJECT
public:
    explicit WordSourcePicker(QWidget *parent = nullptr);

    QComboBox *sourceBox; // the books, then 错词本 when a student is loaded
    QSpinBox *fromBox;    // 从第 … 节
    QSpinBox *toBox;      // 到第 … 节

    // Chooses the book with this file name (the current student's by default).
    void selectBook(const QString &fileName);
    void selectMistakeBook();
    bool mistakeBookSelected() const;

    // The chosen words, plain, in the book's order. False, with *error in
    // Chinese, when they cannot be read.
    bool words(QList<WordRecord> *words, QString *error) const;
    // "大学英语四级 第 1–2 节", "错词本".
    QString description() const;
    QString title() const;

private:
    void sourceChanged();
};
