#include "dictionary.h"

bool dictionaryKeepsFileName(const QString &fileName)
{
    // Every character one byte in the file, so that 8 characters are 8 bytes.
    return fileName.size() <= DictionaryFileNameChars && gbk::fits(fileName, fileName.size());
}

Text8 dictionaryFileField(const QString &fileName)
{
    return Text8(fileName.trimmed());
}

LibraryHeader dictionaryHeader(float catalogVersion, qint32 entries)
{
    LibraryHeader h;
    h.Signature = DictionarySignature;
    h.Version = catalogVersion;
    h.Title = DictionaryTitle;
    h.WordCount = entries;
    return h;
}
