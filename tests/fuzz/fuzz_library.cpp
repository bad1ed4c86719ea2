// The word-library readers: a section (LoadSectionWords), a range test
// (LoadTestWords), the whole library and its header. The input is a section,
// the first and last section of a range (32-bit each), then the book file.
#include "fuzzsupport.h"

#include "data/library.h"
#include "data/session.h"
#include "data/words.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    FuzzInput in(data, size);
    // Each value takes four bytes off the front, and a short input reads the rest as zero, so an
    // empty input asks for section 0 and the range 0 to 0.
    const qint32 section = in.take<qint32>();
    const qint32 from = in.take<qint32>();
    const qint32 to = in.take<qint32>();
    const QByteArray book = in.rest();
    folder.put(QStringLiteral("book.lib"), book);
    // Scramble variant 7 and a fixed random seed, so any random draw repeats for the same input.
    folder.resetSession();
    SessionState &s = session();

    s.CurrentStudent.BookFile = QStringLiteral("book.lib");
    s.CurrentStudent.Section = section;
    FUZZ_CHECK(LoadSectionWords());
    FUZZ_CHECK(s.CurrentWordCount >= 1 && s.CurrentWordCount <= 25);
    FUZZ_CHECK(s.CurrentWords.size() == s.CurrentWordCount);

    s.CurrentTestRange.BookFile = QStringLiteral("book.lib");
    s.CurrentTestRange.FromSection = from;
    s.CurrentTestRange.ToSection = to;
    FUZZ_CHECK(LoadTestWords());
    FUZZ_CHECK(s.CurrentWordCount >= 1 && s.CurrentWordCount <= 25);
    FUZZ_CHECK(s.CurrentWords.size() == s.CurrentWordCount);
    FUZZ_CHECK(s.PickedIndexes.size() == s.CurrentWordCount);
    // Whatever from and to were, the range must come back with FromSection at least 1 and not
    // above ToSection.
    FUZZ_CHECK(s.CurrentTestRange.FromSection >= 1);
    FUZZ_CHECK(s.CurrentTestRange.FromSection <= s.CurrentTestRange.ToSection);
    // Counted in qint64 so the subtraction cannot overflow. For sections 3 to 5 the span is 3 × 25
    // = 75, and every picked index must lie in 1..75 with no repeats.
    const qint64 span = (qint64(s.CurrentTestRange.ToSection) - s.CurrentTestRange.FromSection + 1) * 25;
    FUZZ_CHECK(span <= 1310 * 25);
    QSet<qint32> picked;
    for (qint32 k : s.PickedIndexes) {
        FUZZ_CHECK(k >= 1 && k <= span);
        picked.insert(k);
    }
    FUZZ_CHECK(picked.size() == s.PickedIndexes.size());

    LibraryFile library;
    FUZZ_CHECK(readLibraryFile(folder.path(QStringLiteral("book.lib")), &library));
    // Whole records after the header; a file shorter than the header holds 0.
    const qint64 held = qMax<qint64>(0, book.size() - LibraryHeader::Size) / WordRecord::Size;
    FUZZ_CHECK(library.words.size() <= held);
    FUZZ_CHECK(library.words.size() <= qMax<qint64>(0, library.header.WordCount));
    LibraryHeader header;
    qint64 counted = -1;
    // counted starts at -1, so a header read that leaves it unset fails the check against held.
    FUZZ_CHECK(readLibraryHeader(folder.path(QStringLiteral("book.lib")), &header, &counted));
    FUZZ_CHECK(counted == held && header.WordCount == library.header.WordCount);
    return 0;
}
