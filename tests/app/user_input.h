#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/Unit1.h"

namespace testing_support {

// Types text as a user would; accented letters go as key events of their own.
inline void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void PressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

// Clicks a button and answers every dialog the click opens: a message box
// with OK, its "title|text" added to `dialogs`; an input dialog (the scale
// dialog) with `answer`, "scale title|label|proposed" added to `dialogs`.
inline void ClickAnsweringDialogs(QPushButton* button, QStringList& dialogs, const QString& answer) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            dialogs << box->windowTitle() + "|" + box->text();
            box->accept();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            dialogs << "scale " + input->windowTitle() + "|" + input->labelText() + "|" + input->textValue();
            input->setTextValue(answer);
            input->accept();
        }
    });
    poll.start(10);
    button->click();
}

// One azimuth leg through the entry panel with the Enter key, the neighbour
// typed over the previous one; the focused "Adicionar" presses itself.
inline void TypeAzimuthLeg(TForm1& form, const QString& azimuth, const QString& distance, const QString& neighbour) {
    form.rgTipoItems->button(1)->click();
    form.edPonto->setFocus();
    PressEnter();
    Type(form.Edit2, azimuth);
    PressEnter();
    Type(form.Edit1, distance);
    PressEnter();
    form.edConfrontante->selectAll();
    Type(form.edConfrontante, neighbour);
    PressEnter();
    PressEnter();
}

// Runs `check` on the modal dialog of type Dialog that `open` shows, then
// closes it unless `check` did; fails when no such dialog came.
template <typename Dialog>
void WithModal(const std::function<void()>& open, const std::function<void(Dialog&)>& check) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* wanted = dynamic_cast<Dialog*>(dialog)) {
            seen = true;
            check(*wanted);
        }
        if (dialog && dialog->isVisible()) dialog->reject();
    });
    open();
    QVERIFY(seen);
}

}  // namespace testing_support
