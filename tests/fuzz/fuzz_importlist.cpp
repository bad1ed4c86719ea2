// The import of a word list as it comes (导入词表, qblib import): any bytes,
// read in the encoding found or chosen, split and judged line by line.
// The first byte of the input chooses the encoding (or none: detected), the
// rest is the file.
#include "fuzzsupport.h"

#include "tools/qblib/wordimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const quint8 choice = in.take<quint8>();
    qblib::ImportChoices choices;
    const QList<wordlistfile::Encoding> encodings = wordlistfile::encodings();
    if (choice % 8 < encodings.size())
        choices.encoding = encodings.at(choice % 8);
    const QByteArray bytes = in.rest();
    const qblib::ImportPreview p = qblib::previewImport(bytes, QStringLiteral("fuzz.csv"), choices);
    FUZZ_CHECK(p.added() + p.skipped() == p.lines.size());
    if (!p.ok()) {
        FUZZ_CHECK(!p.error.isEmpty());
        FUZZ_CHECK(p.words.isEmpty());
        return 0;
    }
    FUZZ_CHECK(p.layout.complete());
    FUZZ_CHECK(p.added() > 0);
    int previous = 0;
    for (const qblib::ImportLine &l : p.lines) {
        // Lines in the file's order, each with its verdict.
        FUZZ_CHECK(l.line > previous);
        previous = l.line;
        FUZZ_CHECK(l.added == l.reason.isEmpty());
        if (l.added) {
            FUZZ_CHECK(!l.word.English.isBlank() && !l.word.Chinese.isBlank());
            FUZZ_CHECK(fromBytes<WordRecord>(toBytes(l.word)) == l.word);
        }
    }
    return 0;
}
