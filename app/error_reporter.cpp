#include "app/error_reporter.h"

#include <QMessageBox>

#include <exception>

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
    } catch (const std::exception& error) {
        ShowError(owner, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(owner, QStringLiteral("Erro desconhecido"));
    }
}
