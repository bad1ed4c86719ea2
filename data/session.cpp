/*
 * Connects the program-wide session state to the parameterised loaders in data/. Each wrapper
 * reads the folders, the scramble variant, the current student or the test range from session(),
 * calls its twin, and stores the result back. The word loaders share take(), which replaces the
 * current word list, its book and its library header together. CurrentWordCount bounds every later
 * use of CurrentWords, so the shuffle and the question builders work on the loaded words only
 * after a load has set it.
 */
#include "session.h"

#include "choicequestions.h"
#include "customlibrary.h"
#include "library.h"
#include "random.h"
#include "students.h"
#include "words.h"

#include <utility>

// A function-local static is built on first call and kept until exit, so every caller gets the
// same instance.
SessionState &session()
{
    static SessionState state;
    return state;
}

void InitSession()
{
    SessionState &s = session();
    seedRandomFromClock();
    s.CurrentStudent.Name = QString();
    s.CurrentStudent.BookFile = QString();
    s.CurrentTestRange = TestRange();
    s.CurrentWordCount = SectionSize;
}

// The session's wrappers: each hands the session's state to its
// parameterised twin, so that nothing else in data/ reads the session.

namespace {

// The whole list now comes from one book, so the per-word book map is emptied; the count is taken
// before the words are moved out of loaded.
void take(SessionState &s, LoadedWords &&loaded, const QString &book)
{
    s.CurrentWordsBook = book;
    s.CurrentWordBooks.clear();
    s.CurrentLibrary = loaded.library;
    s.CurrentWordCount = qint16(loaded.words.size());
    s.CurrentWords = std::move(loaded.words);
}

// The words of the session's list, as many as CurrentWordCount says and the
// list holds.
QVector<WordRecord> currentWords()
{
    const SessionState &s = session();
    // qBound keeps the count inside the list: a count of 25 on a list of 10 words yields all 10,
    // and a negative count yields none.
    return s.CurrentWords.first(qBound(qsizetype(0), qsizetype(s.CurrentWordCount), s.CurrentWords.size()));
}

} // namespace

bool LoadSectionWords(FileError *error)
{
    SessionState &s = session();
    LoadedWords loaded;
    const bool ok = readSectionWords(s.Folders.libraryFolder(s.CurrentStudent.BookFile.text()),
                                     s.CurrentStudent.BookFile.rtrimmed(), s.CurrentStudent.Section,
                                     s.CatalogInfo.ScrambleVariant, &loaded, error);
    // The words are stored with the trimmed book name whether or not the read succeeded; ok is
    // passed on unchanged.
    take(s, std::move(loaded), s.CurrentStudent.BookFile.rtrimmed());
    return ok;
}

bool LoadTestWords(FileError *error)
{
    SessionState &s = session();
    LoadedWords loaded;
    const bool ok = drawTestWords(s.Folders.libraryFolder(s.CurrentTestRange.BookFile.text()), &s.CurrentTestRange,
                                  s.CatalogInfo.ScrambleVariant, &loaded, error);
    // The picked indexes are copied before take() moves the words out of loaded.
    s.PickedIndexes = loaded.picked;
    take(s, std::move(loaded), s.CurrentTestRange.BookFile.rtrimmed());
    return ok;
}

void ShuffleWords()
{
    SessionState &s = session();
    // Positions are 1-based here and converted on each swap; only the first n words, as bounded by
    // CurrentWordCount and the list size, take part.
    const int n = qMin<int>(s.CurrentWordCount, s.CurrentWords.size());
    for (int i = 1; i <= n; ++i) {
        // Each position i is swapped with a position j drawn from 1..n by RandomBetweenExcept with
        // i as its third argument. With a single word there is no other position, so the draw is
        // confined to 1 and the swap leaves it in place.
        const int j = n == 1 ? RandomBetween(1, 1) : RandomBetweenExcept(1, n, i);
        std::swap(s.CurrentWords[i - 1], s.CurrentWords[j - 1]);
    }
}

void BuildChoiceQuestions()
{
    const QVector<WordRecord> words = currentWords();
    QVector<ChoiceQuestion> &set = session().ChoiceQuestions;
    // English-prompted questions come first and Chinese-prompted ones are appended after them.
    set = choiceQuestions(words, PromptField::English);
    set += choiceQuestions(words, PromptField::Chinese);
}

bool BuildTestChoiceQuestions(FileError *error)
{
    // The English questions use the words held before the test words are loaded; the Chinese ones
    // use the newly drawn words after they are shuffled.
    session().ChoiceQuestions = choiceQuestions(currentWords(), PromptField::English);
    const bool ok = LoadTestWords(error);
    ShuffleWords();
    session().ChoiceQuestions += choiceQuestions(currentWords(), PromptField::Chinese);
    return ok;
}

WordRecord UnscrambleWord(const WordRecord &record)
{
    return UnscrambleWord(record, session().CatalogInfo.ScrambleVariant);
}

bool LoadCatalog(FileError *error)
{
    SessionState &s = session();
    CatalogHeader header;
    QVector<BookEntry> books;
    const bool ok = readCatalogue(s.Folders, &header, &books, error);
    if (books.isEmpty()) // the catalogue could not be read: Books stays as it was
        return false;
    // When some books were read but ok is false, the header and books are still taken and false is
    // returned.
    s.CatalogInfo = header;
    s.Books = std::move(books);
    return ok;
}

int bookCount()
{
    const SessionState &s = session();
    // The header's count is trusted only up to the entries actually held: a BookCount of 30 with
    // 28 entries gives 28, and a negative count gives 0.
    return qBound(0, int(s.CatalogInfo.BookCount), int(s.Books.size()));
}

int findBook(const Text20 &fileName)
{
    const SessionState &s = session();
    const int n = bookCount();
    // A linear search over the counted books only, returning a 0-based index or -1 when the name
    // is absent.
    for (int i = 0; i < n; ++i)
        if (s.Books[i].FileName == fileName)
            return i;
    return -1;
}

BookInfo bookInfo(const Text20 &fileName)
{
    const SessionState &s = session();
    return bookInfo(s.Folders.libraryFolder(fileName.text()), s.Books.mid(0, bookCount()), fileName);
}

CustomLibraryChange AddToCustomLibrary(const WordRecord &word, FileError *error)
{
    const SessionState &s = session();
    return addToCustomLibraryFile(s.Folders.user, word, s.CatalogInfo.ScrambleVariant, error);
}

CustomLibraryChange DeleteFromCustomLibrary(const WordRecord &word, FileError *error)
{
    const SessionState &s = session();
    return deleteFromCustomLibraryFile(s.Folders.user, word, s.CatalogInfo.ScrambleVariant, error);
}

QString StudentFileFolder()
{
    return session().Folders.user;
}

bool AddStudent(FileError *error)
{
    SessionState &s = session();
    // Passing StudentFileInfo by pointer lets the call refresh the session's copy of the header.
    // When the name is cut to fit its field, CurrentStudent is updated to the stored form.
    return appendStudent(StudentFileFolder(), &s.CurrentStudent, &s.StudentFileInfo, error);
}

bool SaveStudent(FileError *error)
{
    SessionState &s = session();
    return updateStudent(StudentFileFolder(), s.CurrentStudent, &s.StudentFileInfo, error);
}

bool ReadStudents(QVector<StudentRecord> *list, FileError *error)
{
    SessionState &s = session();
    return readStudentFile(StudentFileFolder(), &s.StudentFileInfo, list, error);
}

bool DeleteStudent(const QVector<StudentRecord> &list, int position, FileError *error)
{
    SessionState &s = session();
    return removeStudent(StudentFileFolder(), list, position, &s.StudentFileInfo, error);
}
