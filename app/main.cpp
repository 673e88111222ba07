// Program entry: start-up, the message loop and shutdown.
#include <QApplication>

#include "app/Unit1.h"
#include "app/program_font.h"
#include "app/uLog.h"
#include "cad/connection.h"
#include "cad/polyline_import.h"

int main(int argc, char** argv) {
    // The platform's modules start here; the error reporter is the wrapper
    // every handler runs through.
    QApplication application(argc, argv);
    UseProgramFont();

    // COM for this thread (on Windows), before any window; uninitialised
    // last, once the CAD references and the windows are gone.
    const cad::AutomationApartment apartment;
    TForm1 form1;
    TaLog aLog(&form1);  // created hidden
    form1.SetHistoryDialog(&aLog);

    form1.show();
    const int result = application.exec();

    // Shutdown: the CAD references go first, then the windows (in reverse
    // order of creation, the main window revoking the message filter), then
    // the apartment.
    cad::CadConnection = {};
    cad::TempSelectionSet = {};
    return result;
}
