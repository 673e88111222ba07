// The quadrant box, 65 pixels wide as laid out, shows the quadrant picked
// from its first letter to its last however it was picked.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "app/Unit1.h"
#include "app/program_font.h"
#include "tests/app/program_window.h"
#include "tests/app/window_test_main.h"

namespace {

enum class PickedBy { Program, Keys, List, EnterWalk };

// The rightmost pixel column holding ink (darker than mid grey), -1 for none.
int RightmostInk(const QImage& image) {
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) return x;
        }
    }
    return -1;
}

// Where the text ends when a line edit like `like`, but wide enough, shows
// it from its start.
int RightmostInkFromStart(const QLineEdit& like, const QString& text) {
    QLineEdit reference;
    reference.setFrame(false);
    reference.setFont(like.font());
    reference.setPalette(like.palette());
    reference.resize(4 * like.width(), like.height());
    reference.setText(text);
    reference.setCursorPosition(0);
    return RightmostInk(reference.grab().toImage());
}

}  // namespace

class QuadrantBoxTest : public QObject {
    Q_OBJECT

private:
    testing_support::ProgramWindow form;

private slots:
    void initTestCase() { UseProgramFont(); }

    void init() {
        QVERIFY(QTest::qWaitForWindowActive(form.Open()));
    }

    void cleanup() { form.Close(); }

    void theTextShowsFromItsStart_data() {
        QTest::addColumn<PickedBy>("by");
        QTest::addColumn<int>("index");
        const std::pair<const char*, PickedBy> ways[] = {{"by program", PickedBy::Program},
                                                        {"with the arrow keys", PickedBy::Keys},
                                                        {"from the list", PickedBy::List},
                                                        {"then walked through with Enter", PickedBy::EnterWalk}};
        const char* quadrants[] = {"NE", "SE", "SW (SO)", "NW (NO)"};
        for (const auto& [way, by] : ways) {
            for (int index = 0; index < 4; ++index) QTest::addRow("%s %s", quadrants[index], way) << by << index;
        }
    }
    void theTextShowsFromItsStart() {
        QFETCH(PickedBy, by);
        QFETCH(int, index);
        QComboBox* box = form->cbquad;
        QCOMPARE(box->geometry(), QRect(200, 141, 65, 21));

        switch (by) {
            case PickedBy::Program:  // as selecting a table row does
                box->setCurrentIndex(index);
                break;
            case PickedBy::Keys:
                box->setFocus();
                while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
                break;
            case PickedBy::List:
                box->setFocus();
                box->showPopup();
                box->view()->setCurrentIndex(box->model()->index(index, 0));
                QTest::keyClick(box->view(), Qt::Key_Return);
                QTRY_VERIFY(!box->view()->isVisible());
                break;
            case PickedBy::EnterWalk:
                box->setCurrentIndex(index);
                form->Edit2->setFocus();
                QTest::keyClick(form->Edit2, Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), box);
                QTest::keyClick(box, Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), form->Edit1);
                break;
        }
        QCOMPARE(box->currentIndex(), index);

        // Another window in front: the box keeps its state but draws no cursor.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!form->isActiveWindow());

        QLineEdit* edit = box->lineEdit();
        const int textEnd = RightmostInkFromStart(*edit, box->itemText(index));
        QVERIFY(textEnd > 0);
        QVERIFY2(textEnd < edit->width(), "the box has room for the whole text");
        QCOMPARE(RightmostInk(edit->grab().toImage()), textEnd);
    }

    // Not a check: the box with each quadrant, side by side, for a person to look at.
    void pictureOfTheQuadrants() {
        QComboBox* box = form->cbquad;
        QImage strip(4 * box->width(), box->height(), QImage::Format_RGB32);
        strip.fill(Qt::white);
        for (int index = 0; index < 4; ++index) {
            box->setCurrentIndex(index);
            box->render(&strip, QPoint(index * box->width(), 0));
        }
        QVERIFY(strip.scaled(strip.size() * 4).save(QStringLiteral("quadrant_box.png")));
    }
};

QUORVEL_WINDOW_TEST_MAIN(QuadrantBoxTest)
#include "quadrant_box_test.moc"
