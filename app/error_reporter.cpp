/*
 * Runs a handler and turns whatever it throws into a modal error box, so that no exception escapes
 * into the event loop, which Qt does not support.
 */
#include "app/error_reporter.h"

#include <QMessageBox>

#include <exception>
#include <new>

#include "table/string_grid.h"

namespace {

void ShowError(QWidget* owner, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erro"), message, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("ErrorReport"));
    box.exec();
}

}  // namespace

void RunHandler(QWidget* owner, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const table::GridUnchanged&) {
        ShowError(owner, QStringLiteral("Memória insuficiente para esta operação; a tabela ficou como estava."));
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this clause has to stand before the general
        // one to be reached.
        ShowError(owner, QStringLiteral("Memória insuficiente para esta operação."));
    } catch (const std::exception& error) {
        ShowError(owner, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(owner, QStringLiteral("Erro desconhecido"));
    }
}
