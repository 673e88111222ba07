#include "app/uLog.h"

TaLog::TaLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aLog"));
}
