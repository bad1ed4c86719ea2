#pragma once

#include <QString>
#include <QStringList>

// What the word-library tool printed and returned for one command line, run
// in this process through the tool's library.
struct ToolRun
{
    int code = 0;
    QString out;
    QString err;
};

// Runs qblib with args (without the program's name), as `qblib args...` would.
ToolRun qblibRun(const QStringList &args);
