#include "core/frmMain.h"
#include "data/fileio.h"
#include "data/folders.h"
#include "data/library.h"
#include "data/session.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"
#include "platform/appearance.h"
#include "platform/realservices.h"
#include "platform/speech.h"

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char *argv[])
{
    // What a program killed while saving left behind is older than this.
    const QDateTime started = QDateTime::currentDateTime();
    // The menu bar is part of the designed window, never a desktop-wide one:
    // this also spares the start a round trip to the session bus.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    // The name of the user's data folder (~/.local/share/quillbay) and of the
    // desktop entry the window belongs to.
    QApplication::setApplicationName(QStringLiteral("quillbay"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLBAY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("cn.quillbay.quillbay"));

    RegisterFontSubstitutions(); // the designed faces resolve to installed ones
    // The menus and message boxes in the face of the windows' controls (宋体,
    // at the desktop's size): the program's Chinese is all in one face.
    QApplication::setFont(QFont(QStringLiteral("宋体"), QApplication::font().pointSize()));

    QtMessagePresenter messages(uikit::ownerWindow);
    QtSoundPlayer sound;
    SystemClock clock;
    services().messages = &messages;
    services().sound = &sound;
    services().clock = &clock;
    // One voice for the whole program, opened with the first word spoken.
    SynthSpeaker speech(voiceName(chooseVoice(QCoreApplication::arguments(), qEnvironmentVariable("QUILLBAY_VOICE"))));
    services().speech = &speech;

    session().Folders = locateDataFolders(QCoreApplication::applicationDirPath(),
                                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    removeStaleTemporaryFiles(session().Folders.user, started);
    SetSkinFile(session().Folders.shippedFile(QStringLiteral("qbsk.lib")));
    InitSession();
    FileError catalogError;
    LoadCatalog(&catalogError); // without a catalogue the program goes on with no books

    frmMain window;
    window.show();
    QTimer::singleShot(0, &window, [catalogError] { ReportCatalogError(catalogError); });
    return app.exec();
}
