#include "session.h"

#include <QDir>

QString SessionState::path(const QString &fileName) const
{
    return QDir(ProgramFolder).filePath(fileName);
}

SessionState &session()
{
    static SessionState state;
    return state;
}
