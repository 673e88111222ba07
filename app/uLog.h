#pragma once

#include <QDialog>

// The change history dialog, created hidden at start-up and shown modally
// from the menu "Sobre" > "Histórico".
class TaLog : public QDialog {
public:
    explicit TaLog(QWidget* parent = nullptr);
};
