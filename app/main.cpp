// Program entry: start-up, the message loop and shutdown.
#include <QApplication>

#include "app/Unit1.h"
#include "app/error_reporter.h"
#include "app/program_font.h"
#include "app/uLog.h"
#include "cad/cad_link.h"

int main(int argc, char** argv) {
    // The platform's modules start here; the error reporter is the wrapper
    // every handler runs through.
    QApplication application(argc, argv);
    UseProgramFont();

    // COM for this thread (on Windows), before any window; uninitialised
    // last, once the CAD references and the windows are gone.
    const cad::AutomationApartment apartment;
    cad::CadLink link;
    TForm1 form1(link);
    TaLog aLog(&form1);  // created hidden
    form1.SetHistoryDialog(&aLog);

    form1.show();
    // The table a program that ended abnormally left, if the user wants it,
    // then a table file given on the command line, as a file manager passes it.
    const QStringList arguments = QCoreApplication::arguments();
    RunHandler(&form1, [&] { form1.StartWith(arguments.size() > 1 ? arguments[1] : QString()); });
    // Shutdown, in reverse order of creation: the windows (the main window
    // lets the CAD references go, then revokes the message filter), the link,
    // then the apartment.
    return application.exec();
}
