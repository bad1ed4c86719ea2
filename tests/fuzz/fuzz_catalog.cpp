// The catalogue readers: LoadCatalog (with the custom library's header) and
// readCatalogFile of the word-library tool. The input is e00.lib.
#include "fuzzsupport.h"

#include "data/library.h"
#include "data/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    static const bool ready = [] {
        LibraryFile custom;
        custom.header.Title = QStringLiteral("自定义疑难词库");
        custom.header.WordCount = 3;
        folder.put(QStringLiteral("e99.lib"), libraryBytes(custom));
        return true;
    }();
    (void)ready;
    FuzzInput in(data, size);
    const QByteArray catalogue = in.rest();
    folder.put(QStringLiteral("e00.lib"), catalogue);
    folder.resetSession();

    const SessionState &s = session();
    FileError error;
    if (LoadCatalog(&error)) {
        // The entries held, one more for the custom library.
        FUZZ_CHECK(s.CatalogInfo.BookCount >= 1);
        FUZZ_CHECK(s.Books.size() == s.CatalogInfo.BookCount);
        FUZZ_CHECK(s.Books.last().FileName.rtrimmed() == QStringLiteral("e99.lib"));
        FUZZ_CHECK(s.Books.last().WordCount == 3);
    } else {
        FUZZ_CHECK(error.isError());
    }

    CatalogHeader header;
    QVector<BookEntry> books;
    FUZZ_CHECK(readCatalogFile(folder.path(QStringLiteral("e00.lib")), &header, &books));
    // The entries declared, as far as the file holds them.
    const qint64 room = qMax<qint64>(0, qint64(catalogue.size()) - CatalogHeader::Size);
    FUZZ_CHECK(books.size() == qMin<qint64>(qMax<int>(header.BookCount, 0), (room + 63) / 64));
    return 0;
}
