#include "session.h"

#include "random.h"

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

void InitSession()
{
    SessionState &s = session();
    seedRandomFromClock();
    s.CurrentStudent.Name = QString();
    s.CurrentStudent.BookFile = QString();
    s.CurrentTestRange = TestRange();
    s.CurrentWordCount = SectionSize;
}
