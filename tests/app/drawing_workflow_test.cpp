// The whole workflow on a machine without a CAD: a new built-in drawing, a
// traverse typed and drawn into it, saved as DXF, opened again, and its
// polyline picked to fill the table.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/Unit1.h"
#include "app/drawing_window.h"
#include "app/program_font.h"
#include "cad/builtin/dxf.h"
#include "table/text_exchange.h"
#include "tests/app/program_window.h"
#include "tests/app/window_test_main.h"

class DrawingWorkflowTest : public QObject {
    Q_OBJECT

private:
    testing_support::ProgramWindow form;
    QTemporaryDir folder;

    // Runs `step` every few milliseconds while `action` runs (it may wait in
    // a nested event loop for what `step` does).
    void While(const std::function<void()>& action, const std::function<void()>& step) {
        QTimer poll;
        connect(&poll, &QTimer::timeout, step);
        poll.start(10);
        action();
    }

    void AddLeg(const char* azimuth, const char* distance, const char* neighbour) {
        form->Edit2->setText(azimuth);
        form->Edit1->setText(distance);
        form->edConfrontante->setText(QString::fromUtf8(neighbour));
        form->btnAdiciona->click();
    }

    QString Table() const { return QString::fromStdString(table::CopyTableText(form->Table())); }

private slots:
    void initTestCase() {
        UseProgramFont();
        // Qt's own file dialog, which the tests fill in; the one of Windows is not a Qt window.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(folder.isValid());
    }

    void init() {
        QVERIFY(QTest::qWaitForWindowExposed(form.Open()));
        QTest::mouseClick(form->rgTipoItems->button(1), Qt::LeftButton, {}, QPoint(7, 8));
    }

    void cleanup() { form.Close(); }

    void drawSaveOpenAndPick() {
        form->NovoDesenho1->trigger();
        DrawingWindow* drawing = form->Drawing();
        QVERIFY(drawing != nullptr);
        QVERIFY(form.Link().LocalObjects().Find(cad::kBuiltInDrawingProgId) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(drawing));

        AddLeg("0", "10", "Rua São João");
        AddLeg("90", "20", "Lote 2");
        AddLeg("180", "5", "Rua B");
        form->Button4->click();
        const QString typed = Table();

        // "Desenhar Linhas e Pontos no CAD": the start point clicked in the view, the scale answered.
        QPointF clicked;
        While([&] { form->Button3->click(); },
              [&] {
                  DrawingView* view = drawing->View();
                  if (view->mode == DrawingView::Mode::PickPoint) {
                      QVERIFY(!form->isEnabled());  // the main window waits
                      QCOMPARE(drawing->StatusText(), QStringLiteral("Selecione o Ponto do Início da Quorvel"));
                      clicked = view->ToWorld(QPointF(100, 80));
                      QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 80));
                  } else if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                      input->setTextValue(QStringLiteral("500"));
                      input->accept();
                  }
              });
        QVERIFY(form->isEnabled());
        const auto& entities = drawing->Application()->active->entities;
        QCOMPARE(entities.size(), size_t{5});
        QCOMPARE(entities[0]->coordinates[0], clicked.x());
        QCOMPARE(entities[0]->coordinates[1], clicked.y());
        QCOMPARE(drawing->StatusText(), QStringLiteral("Pontos rotulados."));
        QVERIFY(drawing->IsModified());
        drawing->grab().save(QStringLiteral("drawing_window.png"));  // a picture for a person to look at

        const std::string path = folder.filePath(QStringLiteral("travessia.dxf")).toStdString();
        QVERIFY(drawing->SaveTo(path));
        QVERIFY(!drawing->IsModified());
        QVERIFY(drawing->windowTitle().endsWith(QStringLiteral("travessia.dxf")));
        QVERIFY(drawing->OpenFrom(path));
        QCOMPARE(drawing->Application()->active->entities.size(), size_t{5});

        // "Selecionar Área no AutoCAD e preencher Tabela": the polyline clicked, then Enter.
        form->Button2->click();
        While([&] { form->Button6->click(); },
              [&] {
                  DrawingView* view = drawing->View();
                  if (view->mode != DrawingView::Mode::Select) return;
                  const auto& outline = drawing->Application()->active->entities.back()->coordinates;
                  const QPointF middle = view->ToScreen({(outline[0] + outline[2]) / 2, (outline[1] + outline[3]) / 2});
                  if (view->highlighted.empty()) {
                      QTest::mouseClick(view, Qt::LeftButton, {}, middle.toPoint());
                  } else {
                      QTest::keyClick(view, Qt::Key_Return);
                  }
              });
        // The legs come back with their distances, azimuths and coordinates;
        // names and neighbours are left for the user.
        QString expected = typed;
        for (const char* neighbour : {"Rua São João", "Lote 2", "Rua B"}) expected.replace(QString::fromUtf8(neighbour), QString());
        QCOMPARE(Table(), expected);
    }

    void aMalformedFileKeepsTheDrawing() {
        form->NovoDesenho1->trigger();
        DrawingWindow* drawing = form->Drawing();
        AddLeg("45", "10", "");
        While([&] { form->Button3->click(); },
              [&] {
                  if (drawing->View()->mode == DrawingView::Mode::PickPoint) {
                      QTest::mouseClick(drawing->View(), Qt::LeftButton, {}, QPoint(50, 50));
                  } else if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                      input->accept();
                  }
              });
        const size_t before = drawing->Application()->active->entities.size();
        const QString bad = folder.filePath(QStringLiteral("ruim.dxf"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("isto não é um desenho");
        file.close();
        QString message;
        While([&] { QVERIFY(!drawing->OpenFrom(bad.toStdString())); },
              [&] {
                  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                      message = box->text();
                      box->accept();
                  }
              });
        QVERIFY(message.startsWith(QStringLiteral("Arquivo DXF inválido: ")));
        QCOMPARE(drawing->Application()->active->entities.size(), before);

        // Closing with changes asks; discarding them closes the drawing and
        // the CAD buttons find no CAD again.
        While([&] { drawing->close(); },
              [&] {
                  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                      box->button(QMessageBox::Discard)->click();
                  }
              });
        QTRY_VERIFY(form->Drawing() == nullptr);
        QCOMPARE(form.Link().LocalObjects().Find(cad::kBuiltInDrawingProgId), nullptr);
    }

    // A client's drawing holds what the built-in drawing shows or skips but
    // does not write: saving over it says so, and saves elsewhere by default.
    void savingOverAClientsDrawingShowsWhatItWouldLose() {
        form->NovoDesenho1->trigger();
        DrawingWindow* drawing = form->Drawing();
        const QString client = folder.filePath(QStringLiteral("cliente.dxf"));
        const QByteArray original =
            "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nMuro\n10\n0\n20\n0\n11\n10\n21\n10\n"
            "0\nTEXT\n10\n1\n20\n1\n40\n2\n1\nLote 12\n0\nHATCH\n0\nPOINT\n10\n5\n20\n5\n0\nENDSEC\n0\nEOF\n";
        QFile file(client);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
        file.close();
        QVERIFY(drawing->OpenFrom(client.toStdString()));
        QCOMPARE(drawing->StatusText(), QStringLiteral("Entidades não mostradas: 1 HATCH"));

        // Answers the warning with the button of that text, after noting what it said.
        QString warning;
        auto answer = [&](const QString& button) {
            return [&, button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr || box->objectName() != QStringLiteral("DxfOverwrite")) return;
                warning = box->text();
                QCOMPARE(box->defaultButton()->text(), QStringLiteral("Salvar como..."));
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == button) b->click();
                }
            };
        };
        While([&] { QVERIFY(!drawing->Save()); }, answer(QStringLiteral("Cancelar")));
        QVERIFY(warning.contains(QStringLiteral("HATCH: 1")));
        QVERIFY(warning.contains(QStringLiteral("LINE: 1")));
        QVERIFY(warning.contains(QStringLiteral("TEXT: 1")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);
        file.close();

        // "Salvar como..." asks for another name and leaves the client's file as it was.
        const QString copy = folder.filePath(QStringLiteral("com_travessia.dxf"));
        While([&] { QVERIFY(drawing->Save()); },
              [&] {
                  answer(QStringLiteral("Salvar como..."))();
                  // The name typed into the dialog, as a user does: selectFile() waits for the
                  // dialog's view of the folder, which fills in a thread of its own.
                  for (QWidget* window : QApplication::topLevelWidgets()) {
                      auto* dialog = qobject_cast<QFileDialog*>(window);
                      auto* name = dialog != nullptr && dialog->isVisible() ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                      if (name == nullptr) continue;
                      name->setText(copy);
                      static_cast<QDialog*>(dialog)->accept();  // public there
                  }
              });
        QVERIFY(QFile::exists(copy));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);
        file.close();

        // Replacing it is the user's choice; after that nothing more is lost by saving there.
        QVERIFY(drawing->OpenFrom(client.toStdString()));
        warning.clear();
        While([&] { QVERIFY(drawing->Save()); }, answer(QStringLiteral("Substituir mesmo assim")));
        QVERIFY(!warning.isEmpty());
        QVERIFY(cad::builtin::OpenDxf(client.toStdString()).drawing->context.empty());
        warning.clear();
        While([&] { QVERIFY(drawing->Save()); }, answer(QStringLiteral("Cancelar")));
        QVERIFY(warning.isEmpty());
    }

    void escapeCancelsThePickAsACadDoes() {
        form->NovoDesenho1->trigger();
        DrawingWindow* drawing = form->Drawing();
        AddLeg("45", "10", "");
        QString error;
        While([&] { form->Button3->click(); },
              [&] {
                  if (drawing->View()->mode == DrawingView::Mode::PickPoint) {
                      QTest::keyClick(drawing->View(), Qt::Key_Escape);
                  } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                      error = box->text();
                      box->accept();
                  }
              });
        QVERIFY(!error.isEmpty());  // the error reporter shows the CAD's refusal
        QVERIFY(drawing->Application()->active->entities.empty());
        QVERIFY(form->isEnabled());
    }
};

QUORVEL_WINDOW_TEST_MAIN(DrawingWorkflowTest)
#include "drawing_workflow_test.moc"
