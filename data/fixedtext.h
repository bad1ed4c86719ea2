#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text fields of the data files. In memory a field of width N always holds
// exactly N characters (cut or blank-padded on assignment); on disk it takes
// N bytes of GBK, blank-padded.
namespace gbk {

// Encodes text to GBK. Characters GBK cannot hold become '?', and *ok (when
// given) is set to false.
QByteArray encode(const QString &text, bool *ok = nullptr);

// Decodes GBK bytes. A double-byte character cut off by the end of the bytes
// is dropped; invalid bytes decode to U+FFFD.
QString decode(QByteArrayView bytes);

// Number of GBK bytes of text (characters GBK cannot hold count as one byte).
int length(const QString &text);

// True when every character of text has a GBK form.
bool representable(const QString &text);

// Whether text can be stored in a field of maxBytes bytes unchanged: it fits,
// or a character of it has no GBK form, or its GBK form is too long.
enum class Fit { Fits, NotRepresentable, TooLong };
Fit fit(const QString &text, int maxBytes);
inline bool fits(const QString &text, int maxBytes)
{
    return fit(text, maxBytes) == Fit::Fits;
}

// The longest prefix of text whose GBK form takes at most maxBytes bytes,
// never splitting a character.
QString fitBytes(const QString &text, int maxBytes);

// Encodes text into exactly n bytes: blank-padded, or cut after the last
// whole character that fits (the rest is then blank-padded).
QByteArray encodeField(const QString &text, int n);

} // namespace gbk

template <int N> class FixedText
{
public:
    static constexpr int Width = N;

    FixedText() : m_text(blank()) {}
    FixedText(const QString &text) { assign(text); }                 // NOLINT: fields assign from text
    FixedText(const char *text) { assign(QString::fromUtf8(text)); } // NOLINT

    void assign(const QString &text)
    {
        m_text = text.left(N);
        if (m_text.size() < N)
            m_text += QString(N - m_text.size(), QLatin1Char(' '));
    }
    FixedText &operator=(const QString &text)
    {
        assign(text);
        return *this;
    }

    // The whole field, N characters.
    const QString &text() const { return m_text; }
    // Without leading and trailing blanks, as lists show it.
    QString trimmed() const { return m_text.trimmed(); }
    // Without trailing blanks (file names, typed answers).
    QString rtrimmed() const
    {
        int n = m_text.size();
        while (n > 0 && m_text.at(n - 1) == QLatin1Char(' '))
            --n;
        return m_text.left(n);
    }
    bool isBlank() const { return rtrimmed().isEmpty(); }

    QByteArray toBytes() const { return gbk::encodeField(m_text, N); }
    static FixedText fromBytes(QByteArrayView bytes)
    {
        return FixedText(gbk::decode(bytes.first(qMin<qsizetype>(N, bytes.size()))));
    }

    friend bool operator==(const FixedText &a, const FixedText &b) { return a.m_text == b.m_text; }
    friend bool operator!=(const FixedText &a, const FixedText &b) { return !(a == b); }

private:
    // Blank fields share one string: a catalogue may hold thousands of them.
    static const QString &blank()
    {
        static const QString text(N, QLatin1Char(' '));
        return text;
    }
    QString m_text;
};

using Text20 = FixedText<20>;
using Text40 = FixedText<40>;
using Text8 = FixedText<8>;
