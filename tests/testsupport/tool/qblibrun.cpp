/*
 * Runs the tool in this process and captures both output streams and the exit code.
 */
#include "qblibrun.h"

#include "tools/qblib/qblib.h"

#include <QTextStream>

ToolRun qblibRun(const QStringList &args)
{
    ToolRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = qblib::run(args, out, err);
    out.flush();
    err.flush();
    return r;
}
