#pragma once

#include <QString>
#include <functional>

class QUrl;

// The desktop's "Open" action on a file or an address, and the help file.

// Asks the desktop to open the address with the program it associates with
// it (a help viewer, a browser, the mail program). Returns what the desktop
// reports; callers show nothing of their own when it fails.
bool OpenDesktopUrl(const QUrl &url);

// Replaces the desktop's Open action, so tests can see the addresses without
// launching a viewer. An empty function restores the desktop's own action.
using DesktopOpener = std::function<bool(const QUrl &)>;
void setDesktopOpener(DesktopOpener opener);

// The help file "quillbay.chm" of the program folder.
QString HelpFilePath();

// "帮助...": opens the help file through the desktop. When the file is
// missing, or the desktop has no program for it, a warning says so (the
// desktop would fail silently).
void OpenHelp();
