#include "app/uLog.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include "app/error_reporter.h"
#include "app/history_document.h"
#include "text/rtf_reader.h"

namespace {

constexpr int kWidth = 822;
constexpr int kHeight = 550;

QFrame* PlacePanel(QWidget* parent, const char* name, int top, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, top, kWidth, height);
    return panel;
}

// The history view. A paste or a middle click offers its source; one with
// nothing in it (the X selection when no program owns it) inserts nothing,
// where Qt 6.4's own insertion would crash on it.
class HistoryEditor : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return HasContent(source) && QTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (HasContent(source)) QTextEdit::insertFromMimeData(source);
    }

private:
    static bool HasContent(const QMimeData* source) { return source != nullptr && !source->formats().isEmpty(); }
};

std::string HistoryRtf() {
    QFile file(QStringLiteral(":/history.rtf"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

}  // namespace

TaLog::TaLog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    Q_INIT_RESOURCE(history);  // the history document lives in the library's resources
    setObjectName(QStringLiteral("aLog"));
    setWindowTitle(QStringLiteral("Histórico de Atualizações"));
    setFixedSize(kWidth, kHeight);

    Panel1 = PlacePanel(this, "Panel1", 0, 9);
    Panel2 = PlacePanel(this, "Panel2", kHeight - 41, 41);
    Button1 = new QPushButton(QStringLiteral("Fechar"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(328, 8, 161, 25);
    Button1->setAutoDefault(false);

    WPRichText1 = new HistoryEditor(this);
    WPRichText1->setObjectName(QStringLiteral("WPRichText1"));
    WPRichText1->setGeometry(0, 9, kWidth, kHeight - 9 - 41);
    WPRichText1->setFrameShape(QFrame::NoFrame);
    WPRichText1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WPRichText1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WPRichText1->setTabChangesFocus(false);
    WPRichText1->document()->setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    BuildTextDocument(rtf::Read(HistoryRtf()), *WPRichText1->document());
    WPRichText1->document()->setModified(false);
    WPRichText1->moveCursor(QTextCursor::Start);  // shown from its top

    setTabOrder(Button1, WPRichText1);
    connect(Button1, &QPushButton::clicked, this, Guarded(this, [this] { Button1Click(); }));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void TaLog::Button1Click() { close(); }
