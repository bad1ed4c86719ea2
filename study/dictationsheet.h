#pragma once

#include "data/records.h"

#include <QDate>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPointF;
class QFont;

// A sheet for written dictation (默写) on A4 paper: a title line (the book and
// its sections, the date, a place for the name), then numbered rows of 25 a
// page, each with the prompt (the Chinese meaning, or the English with its
// phonetic) and a ruled blank for the answer; after the questions, the same
// rows answered, on pages of their own.
struct DictationSheet
{
    enum class Prompt { Chinese, English };
    QString title; // the book and sections: "大学英语 第 1–2 节"
    QDate date;
    QString name; // the student's, or empty for a blank to write it in
    Prompt prompt = Prompt::Chinese;
    QList<WordRecord> words; // plain, in the order asked

    static constexpr int RowsPerPage = 25;
    int questionPages() const { return words.isEmpty() ? 1 : int((words.size() + RowsPerPage - 1) / RowsPerPage); }
    int pages() const { return 2 * questionPages(); }
};

// Paints the sheet onto an A4 device (a QPdfWriter or a QPrinter), one page
// after another. False when the painter cannot begin on it.
bool paintDictationSheet(QPagedPaintDevice *device, const DictationSheet &sheet);

// Draws a phonetic code from topLeft as the word view shows it: "[", the
// letters in font, the ten symbols as its pictures, "]". Returns the width
// drawn.
qreal drawPhoneticCode(QPainter &painter, const QPointF &topLeft, const QString &code, const QFont &font);

// The words shuffled with the program's random generator.
QList<WordRecord> shuffledWords(QList<WordRecord> words);
