#pragma once

#include "data/fileio.h"

#include <QString>

// The small services every window uses, each under one name. Message boxes,
// sound and the clock go through services() (platform/services.h), so tests
// can script and record them.

// The one box for refusals and warnings: the text framed by two blanks (each
// line of it), the information icon, an OK button and the title "警告信息".
void ShowWarning(const QString &text);

// A Yes/No question with the question icon; true for Yes.
bool AskQuestion(const QString &title, const QString &text);

// A clear error after a failed file operation: framed like a warning, with the
// critical icon and the title "错误信息".
void ShowError(const QString &text);

// The text for a failed file operation: what failed on which file and why;
// on a second line what the user's command did not do (notDone, without a
// full stop), and that the old file is unchanged when a rewrite failed. kind
// names what the file holds ("学员文件").
QString FileErrorText(const FileError &error, const QString &kind, const QString &notDone = {});

// What a file holds, for FileErrorText: the catalogue, the custom library, or
// a book.
QString FileKind(const FileError &error);

// Tells the user why LoadCatalog failed at start-up: an unreadable catalogue,
// or a custom library that cannot be created or read. A missing catalogue is
// passed over in silence.
void ReportCatalogError(const FileError &error);

// Runs a word load (LoadSectionWords or LoadTestWords). When the book cannot
// be read (or, missing, created) a box says why, and false is returned.
bool LoadWords(bool (*load)(FileError *));

// Plays a sound file of the program folder. flags 0 waits for the end,
// flags 1 returns at once. A missing file is silent.
void PlaySoundFile(const QString &name, int flags);

// Waits until the seconds field of the time of day has moved on n times
// (so n - 1 to n seconds), without handling user input. n is at most 59.
void WaitSeconds(int n);
