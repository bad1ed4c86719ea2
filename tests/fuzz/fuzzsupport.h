#pragma once

// What the fuzz targets share: a program folder for their files and a reader
// that takes typed values off the front of an input.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The program folder of a fuzz target: in memory when the system has a
// memory file system (/dev/shm), so that the writes and syncs of every run
// cost little. The session's folders point at it.
class FuzzFolder
{
public:
    FuzzFolder();
    QString path(const QString &name) const;
    // Writes a file plainly (the input under test), replacing what was there.
    void put(const QString &name, const QByteArray &bytes) const;
    // A fresh session on this folder, with the given scramble variant and a
    // fixed random sequence.
    void resetSession(qint32 scrambleVariant = 7) const;

private:
    QTemporaryDir m_dir;
};

// Takes values off the front of the input; what is missing reads as zero.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    template <typename T> T take()
    {
        T v{};
        const size_t n = qMin(sizeof v, m_size - m_pos);
        std::memcpy(&v, m_data + m_pos, n);
        m_pos += n;
        return v;
    }
    QByteArray bytes(size_t n)
    {
        n = qMin(n, m_size - m_pos);
        const QByteArray b(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return b;
    }
    QByteArray rest() { return bytes(m_size - m_pos); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Stops the run as a crash: a fuzz finding, when a property the program
// relies on does not hold.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzzFailed(#condition, __FILE__, __LINE__);                                                                \
    } while (false)
[[noreturn]] void fuzzFailed(const char *condition, const char *file, int line);
