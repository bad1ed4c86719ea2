#include "session.h"

#include "random.h"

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
