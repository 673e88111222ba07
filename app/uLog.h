#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class QTextEdit;

// The change history dialog: the program's release history as a formatted
// document, which the user may also type into. Created hidden at start-up
// and shown modally; closing hides it and keeps its text and scroll position.
class TaLog : public QDialog {
public:
    explicit TaLog(QWidget* parent = nullptr);

    QFrame* Panel1;
    QFrame* Panel2;
    QPushButton* Button1;
    QTextEdit* WPRichText1;

    void Button1Click();
};
