// Adding to or deleting from a damaged custom library. The input is a byte
// that chooses the operation, the scramble and whether there is a library
// at all, the 20 GBK bytes of the word's English, then e99.lib.
#include "fuzzsupport.h"

#include "data/customlibrary.h"
#include "data/library.h"
#include "data/session.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The records of e99.lib that count (its header's WordCount within what the
// file holds), as stored.
LibraryFile readBack(const FuzzFolder &folder)
{
    LibraryFile lib;
    const QString path = folder.path(QStringLiteral("e99.lib"));
    FUZZ_CHECK(!QFileInfo::exists(path) || readLibraryFile(path, &lib));
    return lib;
}

void add(const FuzzFolder &folder, const WordRecord &word)
{
    const LibraryFile before = readBack(folder);
    FileError error;
    const CustomLibraryChange change = AddToCustomLibrary(word, &error);
    FUZZ_CHECK(change == CustomLibraryChange::Added || change == CustomLibraryChange::Duplicate);
    const LibraryFile after = readBack(folder);
    if (change == CustomLibraryChange::Duplicate) {
        FUZZ_CHECK(after.words == before.words);
        return;
    }
    FUZZ_CHECK(after.header.WordCount == before.words.size() + 1);
    FUZZ_CHECK(after.words.size() == before.words.size() + 1);
    FUZZ_CHECK(after.words.mid(0, before.words.size()) == before.words);
    // The new record is the word's stored form, as its bytes hold it.
    FUZZ_CHECK(after.words.last() == fromBytes<WordRecord>(toBytes(UnscrambleWord(word))));
}

void remove(const FuzzFolder &folder, const WordRecord &word)
{
    const LibraryFile before = readBack(folder);
    FileError error;
    const CustomLibraryChange change = DeleteFromCustomLibrary(word, &error);
    FUZZ_CHECK(change == CustomLibraryChange::Deleted || change == CustomLibraryChange::NotFound);
    const LibraryFile after = readBack(folder);
    const Text20 stored = UnscrambleWord(word).English;
    QVector<WordRecord> kept;
    for (const WordRecord &r : before.words)
        if (r.English != stored)
            kept.append(r);
    FUZZ_CHECK(after.words == (change == CustomLibraryChange::Deleted ? kept : before.words));
    FUZZ_CHECK(change == CustomLibraryChange::NotFound || after.header.WordCount == kept.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    FuzzInput in(data, size);
    const quint8 order = in.take<quint8>();
    WordRecord word;
    word.English = Text20::fromBytes(in.bytes(20));
    word.Chinese = QStringLiteral("释义");
    const QByteArray library = in.rest();
    if (order & 0x80)
        QFile::remove(folder.path(QStringLiteral("e99.lib"))); // no library yet
    else
        folder.put(QStringLiteral("e99.lib"), library);
    folder.resetSession(order & 1);

    if (order & 2)
        remove(folder, word);
    else
        add(folder, word);
    return 0;
}
