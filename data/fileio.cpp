#include "fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
std::function<bool(const QString &)> &faultHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}
} // namespace

void setWriteFaultHook(std::function<bool(const QString &)> hook)
{
    faultHook() = std::move(hook);
}

QByteArray readAt(QFile &file, qint64 pos, qint64 len, bool *ok)
{
    if (ok)
        *ok = true;
    const qint64 offset = pos - 1;
    if (offset < 0 || len <= 0 || offset >= file.size())
        return {};
    if (!file.seek(offset)) {
        if (ok)
            *ok = false;
        return {};
    }
    const qint64 n = qMin(len, file.size() - offset);
    QByteArray bytes = file.read(n);
    if (bytes.size() != n && ok)
        *ok = false;
    return bytes;
}

bool readWholeFile(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return f.error() == QFile::NoError;
}

bool ensureFileExists(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    // Keep the rename atomic: never fall back to writing the target in place.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const bool fault = faultHook() && faultHook()(path);
    const QByteArray part = fault ? bytes.left(bytes.size() / 2) : bytes;
    if (f.write(part) != part.size() || fault) {
        if (error)
            *error = fault ? QStringLiteral("No space left on device") : f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
