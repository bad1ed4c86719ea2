#include "fixedtext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace gbk {

// One converter each, reused: opening a converter costs far more than
// converting a 20-byte field.
QByteArray encode(const QString &text, bool *ok)
{
    thread_local std::optional<QStringEncoder> enc;
    // An encoder keeps reporting an error once it has seen one: a fresh one
    // then takes its place.
    if (!enc || enc->hasError())
        enc.emplace("GBK");
    enc->resetState();
    QByteArray out = enc->encode(text);
    if (ok)
        *ok = !enc->hasError();
    return out;
}

QString decode(QByteArrayView bytes)
{
    thread_local QStringDecoder dec("GBK");
    // A lead byte left at the end of the previous field stays inside the
    // decoder's state: the reset drops it.
    dec.resetState();
    return dec.decode(bytes);
}

int length(const QString &text)
{
    return int(encode(text).size());
}

bool representable(const QString &text)
{
    bool ok = true;
    const QByteArray bytes = encode(text, &ok);
    // A lone surrogate (from a damaged UTF-16 file) passes the encoder
    // without an error but does not come back.
    return ok && decode(bytes) == text;
}

Fit fit(const QString &text, int maxBytes)
{
    bool ok = true;
    const QByteArray bytes = encode(text, &ok);
    if (!ok || decode(bytes) != text)
        return Fit::NotRepresentable;
    return bytes.size() > maxBytes ? Fit::TooLong : Fit::Fits;
}

QString fitBytes(const QString &text, int maxBytes)
{
    if (length(text) <= maxBytes)
        return text;
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const int n = length(text.mid(i, step));
        if (used + n > maxBytes)
            break;
        used += n;
        i += step;
    }
    return text.left(i);
}

QByteArray encodeField(const QString &text, int n)
{
    // Trailing blanks are padding: the field's blank-padded text with
    // Chinese in it is longer than its bytes, and would otherwise always go
    // the slow way of fitting character by character.
    qsizetype used = text.size();
    while (used > 0 && text.at(used - 1) == QLatin1Char(' '))
        --used;
    const QString body = text.left(used);
    QByteArray out = encode(body);
    if (out.size() > n)
        out = encode(fitBytes(body, n));
    if (out.size() < n)
        out.append(n - out.size(), ' ');
    return out;
}

} // namespace gbk
