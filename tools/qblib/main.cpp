/*
 * Runs qblib::run on the arguments after the program name and returns its exit code.
 */
#include "qblib.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = qblib::run(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
