// The word-list importer of the word-library tool: a UTF-8 TSV or CSV list
// read and built into a book. The input is the list.
#include "fuzzsupport.h"

#include "tools/qblib/qblib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    qblib::WordList list;
    QString error;
    if (!qblib::parseWordList(in.rest(), QStringLiteral("fuzz.tsv"), &list, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!list.entries.isEmpty());
    qblib::BookOptions options;
    options.title = QStringLiteral("测试");
    LibraryFile library;
    qblib::BuildReport report;
    if (!qblib::buildBook(list, options, &library, &report, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(report.kept == library.words.size() && report.kept + report.skippedCount() == report.read);
    FUZZ_CHECK(library.header.WordCount == library.words.size());
    FUZZ_CHECK(libraryBytes(library).size() == LibraryHeader::Size + WordRecord::Size * library.words.size());
    for (const WordRecord &stored : library.words) {
        const WordRecord w = UnscrambleWord(stored, options.scrambleVariant);
        FUZZ_CHECK(!w.English.isBlank() && !w.Chinese.isBlank());
        // What is kept survives the trip to the file and back.
        FUZZ_CHECK(fromBytes<WordRecord>(toBytes(stored)) == stored);
    }
    return 0;
}
