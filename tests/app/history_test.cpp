// The change history dialog and the document it shows.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include "app/file_version.h"
#include "app/program_font.h"
#include "app/uLog.h"
#include "tests/app/window_test_main.h"

namespace {

// The texts of every table row of a document, in order, cells joined by "|".
QStringList RowTexts(const QTextDocument& document) {
    QStringList rows;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table == nullptr) continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.column() != c) continue;  // part of a merged cell
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText();
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Shows the dialog modally and runs `during` while it is up; "Fechar" closes it.
void ShowModally(TaLog& log, const std::function<void()>& during) {
    QTimer::singleShot(0, &log, [&] {
        during();
        log.Button1->click();
    });
    log.exec();
}

}  // namespace

class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseProgramFont(); }

    void theReleasesNewestFirst() {
        TaLog log;
        const QStringList rows = RowTexts(*log.WPRichText1->document());
        const QString separator = QString(11, QLatin1Char('=')) + QLatin1Char('|') + QString(94, QLatin1Char('='));
        const QStringList releases[] = {
            {"27/09/2023", "4.0.4.13", "Numero de casas decimais das coordenadas alterado de 3 para 5."},
            {"30/06/2023", "4.0.4.12", "Adicionado suporte para utilizar o GstarCAD como ferramenta de desenho."},
            {"18/08/2022", "4.0.4.11", "Adicionadas as opções de colar tabela e recalcular tabela."},
            {"18/02/2021", "4.0.4.10", "Implantação deste histórico de alterações"}};
        qsizetype at = 0;
        for (const QStringList& release : releases) {
            at = rows.indexOf(separator, at);
            QVERIFY(at >= 0);
            QCOMPARE(rows[at + 1], "DATA|" + release[0]);
            QCOMPARE(rows[at + 2], QStringLiteral("VERSÃO|") + release[1]);
            QCOMPARE(rows[at + 3], QStringLiteral("ALTERAÇÕES|") + release[2]);
            at += 4;
        }
        // The newest release is the version the main window's caption shows.
        QCOMPARE(FileVersionText(QUORVEL_EXECUTABLE), std::optional<std::string>("4.0.4.13"));
        QVERIFY(rows.indexOf(separator, at) > 0);  // the blank tables after the releases
        QVERIFY(log.WPRichText1->document()->firstBlock().text().isEmpty());
    }

    void labelsAreBoldCalibri() {
        TaLog log;
        QTextCursor found = log.WPRichText1->document()->find(QStringLiteral("VERSÃO"));
        QVERIFY(!found.isNull());
        QCOMPARE(found.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(found.charFormat().fontFamilies().toStringList(), QStringList{"Calibri"});
        QCOMPARE(found.charFormat().fontPointSize(), 11.0);
        found = log.WPRichText1->document()->find(QStringLiteral("4.0.4.13"));
        QCOMPARE(found.charFormat().fontWeight(), int(QFont::Normal));
    }

    void typedTextStaysBetweenShowings() {
        TaLog log;
        ShowModally(log, [&] {
            QVERIFY(log.isVisible());
            log.WPRichText1->moveCursor(QTextCursor::Start);
            QTest::keyClicks(log.WPRichText1, "nota");
            QTest::keyClick(log.WPRichText1, Qt::Key_Tab);  // Tab types into the document
        });
        QVERIFY(!log.isVisible());
        QString text;
        ShowModally(log, [&] { text = log.WPRichText1->document()->firstBlock().text(); });
        QCOMPARE(text, QStringLiteral("nota\t"));
    }

    // A paste (Ctrl+V, from the clipboard) and a middle click (from the X
    // selection, where the platform has one: the suite also runs under Xvfb)
    // insert what their source holds, and nothing from a source that holds
    // nothing: owned by no program, or offered with no format at all.
    void insertingFromTheClipboardAndTheSelection_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("source");  // "nobody", "empty" or "text:" and the text
        QTest::addColumn<QString>("inserted");
        const std::pair<const char*, QClipboard::Mode> modes[] = {{"clipboard", QClipboard::Clipboard},
                                                                  {"selection", QClipboard::Selection}};
        for (const auto& [name, mode] : modes) {
            QTest::addRow("%s owned by nobody", name) << int(mode) << "nobody" << "";
            QTest::addRow("%s with an empty source", name) << int(mode) << "empty" << "";
            QTest::addRow("%s with text", name) << int(mode) << QStringLiteral("text:nota ção") << QStringLiteral("nota ção");
        }
    }
    void insertingFromTheClipboardAndTheSelection() {
        QFETCH(int, mode);
        QFETCH(QString, source);
        QFETCH(QString, inserted);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (mode == QClipboard::Selection && !clipboard->supportsSelection() && !inserted.isEmpty()) {
            QSKIP("no selection on this platform");
        }

        TaLog log;
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QTextEdit* view = log.WPRichText1;
        const QString before = view->toPlainText();
        if (source == QStringLiteral("nobody")) {
            clipboard->clear(QClipboard::Mode(mode));
        } else {
            auto* data = new QMimeData;
            if (source.startsWith(QStringLiteral("text:"))) data->setText(source.mid(5));
            clipboard->setMimeData(data, QClipboard::Mode(mode));
        }

        view->moveCursor(QTextCursor::Start);
        if (mode == QClipboard::Clipboard) {
            QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
        }

        const QString after = view->toPlainText();
        QCOMPARE(after.size(), before.size() + inserted.size());
        QCOMPARE(view->document()->isModified(), !inserted.isEmpty());
        if (!inserted.isEmpty()) QVERIFY(after.contains(inserted));
        clipboard->clear(QClipboard::Mode(mode));
    }

    void aFixedDialog() {
        TaLog log;
        QCOMPARE(log.windowTitle(), QStringLiteral("Histórico de Atualizações"));
        QCOMPARE(log.minimumSize(), QSize(822, 550));
        QCOMPARE(log.maximumSize(), QSize(822, 550));
        QVERIFY(!(log.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(log.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(log.WPRichText1->geometry(), QRect(0, 9, 822, 500));
        QCOMPARE(log.Button1->text(), QStringLiteral("Fechar"));
        QCOMPARE(log.WPRichText1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // Not a check: a picture of the dialog for a person to look at.
    void pictureOfTheDialog() {
        TaLog log;
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QVERIFY(log.grab().save(QStringLiteral("history_dialog.png")));
    }
};

QUORVEL_WINDOW_TEST_MAIN(HistoryTest)
#include "history_test.moc"
