// A monkey run: random clicks, double clicks, drags, wheel turns, keys,
// typed text, menu actions, window closes and clipboard garbage against the
// program's windows for a given time, on Qt's offscreen platform, in a
// temporary home and working folder. Modal boxes, the history dialog and the
// built-in drawing's picks are driven by the same random events from inside
// their own event loops, and file dialogs are answered with a file of the
// temporary folder or rejected, so nothing waits for a person and nothing is
// written elsewhere.
//
//   monkey_run [seconds [seed]] [--events N] [--verbose] [--narrow-pastes]
//
// The seed (printed) fixes the sequence of events. A crash, a sanitizer
// report, a hang (no event processed for 10 s) or the program still running
// after its main window closed ends the run non-zero with the last events.
// --narrow-pastes keeps pasted tables under a few hundred columns: the table
// never drops a column it has shown, and its copy writes every shown column
// of every row, so after a paste 100,000 columns wide and one of thousands of
// rows a copy is hundreds of megabytes by design, which a memory cap stops.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/Unit1.h"
#include "app/drawing_window.h"
#include "app/program_font.h"
#include "app/uLog.h"
#include "cad/builtin/dxf.h"
#include "cad/cad_link.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

#if defined(__SANITIZE_ADDRESS__)
#define MONKEY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MONKEY_ASAN 1
#endif
#endif

#ifdef MONKEY_ASAN
extern "C" void __sanitizer_set_death_callback(void (*callback)());
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace {

constexpr int kHangSeconds = 10;
constexpr int kNoQuitSeconds = 3;              // the main window closed, the program still running
constexpr qsizetype kClipboardLimit = 190000;  // characters of one clipboard text

// ---- What the crash, sanitizer and hang reports print: the last events, in
// fixed buffers a signal handler can read.

constexpr int kRing = 40;
char lastEvents[kRing][400];
std::atomic<unsigned long long> eventCount{0};
std::atomic<unsigned long long> seedInUse{0};
std::atomic<long long> lastProgressMs{0};
std::atomic<bool> reporting{false};
pthread_t mainThread;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WriteText(const char* text) {
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void DumpLastEvents() {
    char line[128];
    const unsigned long long count = eventCount.load();
    std::snprintf(line, sizeof line, "monkey: seed %llu, %llu events sent; the last ones:\n", seedInUse.load(), count);
    WriteText(line);
    const unsigned long long first = count > kRing ? count - kRing : 0;
    for (unsigned long long i = first; i < count; ++i) {
        WriteText("  ");
        WriteText(lastEvents[i % kRing]);
        WriteText("\n");
    }
}

void PrintStack() {
#ifdef MONKEY_ASAN
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
}

void CrashHandler(int signal) {
    if (!reporting.exchange(true)) {
        char line[96];
        std::snprintf(line, sizeof line, "\nmonkey: crash, signal %d (%s)\n", signal, strsignal(signal));
        WriteText(line);
        PrintStack();
        DumpLastEvents();
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// The watchdog asks the main thread for its stack with this signal.
void StackHandler(int) {
    WriteText("monkey: the main thread's stack:\n");
    PrintStack();
}

#ifdef MONKEY_ASAN
void SanitizerDied() {
    if (reporting.exchange(true)) return;
    WriteText("\nmonkey: sanitizer report above\n");
    if (!pthread_equal(pthread_self(), mainThread)) {  // the memory limit's watch, say
        pthread_kill(mainThread, SIGUSR2);
        sleep(3);  // time to print it
    }
    DumpLastEvents();
}
#endif

void InstallReports() {
    mainThread = pthread_self();
    std::signal(SIGABRT, CrashHandler);
#ifdef MONKEY_ASAN
    __sanitizer_set_death_callback(SanitizerDied);  // ASan handles SIGSEGV and the like itself
#else
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, CrashHandler);
#endif
    std::signal(SIGUSR2, StackHandler);
}

// No event processed for kHangSeconds: the main thread's stack, the last
// events, and the run ends with exit code 3.
class Watchdog {
public:
    Watchdog() : thread_([this] { Run(); }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }

private:
    void Run() {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long long idle = NowMs() - lastProgressMs.load();
            if (idle < kHangSeconds * 1000 || stop_) continue;
            if (reporting.exchange(true)) return;
            char line[96];
            std::snprintf(line, sizeof line, "\nmonkey: hang, no event processed for %lld s\n", idle / 1000);
            WriteText(line);
            pthread_kill(mainThread, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::seconds(3));  // time to print it
            DumpLastEvents();
            _exit(3);
        }
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// ---- Random choices.

class Random {
public:
    explicit Random(unsigned long long seed) : engine_(seed) {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }  // both included
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(engine_) < p; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) { return items[Int(0, static_cast<int>(items.size()) - 1)]; }
    // An index chosen with the given weights.
    int Weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights) total += w;
        int roll = Int(0, total - 1);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (roll < weights[i]) return static_cast<int>(i);
            roll -= weights[i];
        }
        return 0;
    }

private:
    std::mt19937_64 engine_;
};

// ---- Clipboard garbage and typed texts.

QString RandomBytesText(Random& random) {
    QByteArray bytes;
    const int size = random.Int(1, 4000);
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(random.Int(0, 255)));
    return QString::fromUtf8(bytes);  // invalid sequences become replacement characters; NULs stay
}

QString NumberCell(Random& random) {
    static const std::vector<QString> cells = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("12.5"), QStringLiteral("12,5"),
        QStringLiteral("1.234,56"), QStringLiteral("-7"), QStringLiteral("45.3015"), QStringLiteral("359.5959"),
        QStringLiteral("360"), QStringLiteral("1e308"), QStringLiteral("-1e308"), QStringLiteral("1e309"),
        QStringLiteral("1e-400"), QStringLiteral("-0"), QStringLiteral("nan"), QStringLiteral("NaN"),
        QStringLiteral("-nan"), QStringLiteral("inf"), QStringLiteral("-inf"), QStringLiteral("Infinity"),
        QStringLiteral("1.#INF"), QStringLiteral("1.#QNAN"), QStringLiteral("0x1p3"), QStringLiteral("45.3015NE"),
        QStringLiteral("12.3030SO"), QStringLiteral("90.0000D"), QStringLiteral("10E"), QStringLiteral(" 5 "),
        QStringLiteral("9223372036854775808"), QString(400, QLatin1Char('9')), QStringLiteral("0.") + QString(300, QLatin1Char('0')) + QStringLiteral("1"),
        QStringLiteral("São João"), QString()};
    return random.Pick(cells);
}

// Lines of `columns` cells made by `cell`, ended as the random line ends say.
QString Table(Random& random, int lines, int columns, const std::function<QString()>& cell) {
    static const std::vector<QString> ends = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                                              QStringLiteral("\n\r")};
    QString text;
    for (int line = 0; line < lines && text.size() < kClipboardLimit; ++line) {
        for (int column = 0; column < columns; ++column) text += cell() + QLatin1Char('\t');
        text += random.Chance(0.9) ? ends[0] : random.Pick(ends);
    }
    return text.left(kClipboardLimit);
}

// A valid table of a few hundred legs, as "Copiar Tabela" writes it.
QString ValidTable(Random& random) {
    table::StringGrid grid = table::NewTraverseTable();
    table::EntryPanel panel;
    panel.angleMode = table::AngleMode::Azimuth;
    const int legs = random.Int(3, 400);
    for (int leg = 0; leg < legs; ++leg) {
        panel.angle = std::to_string(random.Int(0, 359)) + "." + std::to_string(random.Int(10, 59)) + std::to_string(random.Int(10, 59));
        panel.distance = std::to_string(random.Int(1, 500)) + "." + std::to_string(random.Int(0, 99));
        panel.neighbour = random.Chance(0.5) ? "Lote " + std::to_string(leg) : "Rua São João";
        panel = table::AddLeg(grid, panel);
    }
    QString text = QString::fromStdString(table::CopyTableText(grid));
    for (int damage = random.Chance(0.5) ? 0 : random.Int(1, 20); damage > 0; --damage) {
        text[random.Int(0, static_cast<int>(text.size()) - 1)] = QChar(static_cast<char16_t>(random.Int(1, 0x7f)));
    }
    return text;
}

// A clipboard text and what it is, for the log.
std::pair<QString, QString> ClipboardGarbage(Random& random, bool avoidWide) {
    switch (random.Int(0, 10)) {
        case 0: return {RandomBytesText(random), QStringLiteral("random bytes")};
        case 1: {
            static const QString alphabet = QStringLiteral("0123456789.,-eE abcXYZçã");
            QString line;
            const int size = random.Int(1000, static_cast<int>(kClipboardLimit));
            line.reserve(size);
            for (int i = 0; i < size; ++i) line += alphabet[random.Int(0, static_cast<int>(alphabet.size()) - 1)];
            return {line, QStringLiteral("a long line")};
        }
        case 2: {
            const int columns = avoidWide ? random.Int(1, 300) : random.Int(1, 150000);
            const int lines = std::max(1, std::min(random.Int(1, 60), static_cast<int>(kClipboardLimit / (columns + 2))));
            const bool filled = random.Chance(0.3);
            return {Table(random, lines, columns, [&] { return filled ? QStringLiteral("1") : QString(); }),
                    QStringLiteral("tabs: %1 lines of %2 fields").arg(lines).arg(columns)};
        }
        case 3: {
            static const std::vector<QString> pieces = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"),
                                                        QStringLiteral("\n\r"), QStringLiteral("\r\r\n"), QStringLiteral("\t"),
                                                        QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("abc")};
            QString text;
            for (int i = random.Int(1, 5000); i > 0; --i) text += random.Pick(pieces);
            return {text, QStringLiteral("CR/LF mix")};
        }
        case 4:
            return {Table(random, random.Int(1, 300), random.Int(1, 9), [&] { return random.Pick(std::vector<QString>{QStringLiteral("12,5"), QStringLiteral("1.234,56"), QStringLiteral("45,3015"), QStringLiteral("0,0001")}); }),
                    QStringLiteral("numbers with commas")};
        case 5:
        case 6:
            return {Table(random, random.Int(1, 300), random.Int(1, 9), [&] { return NumberCell(random); }),
                    QStringLiteral("odd numbers, NaN, inf")};
        case 7:
        case 8: return {ValidTable(random), QStringLiteral("a table of legs")};
        case 9: return {Table(random, random.Int(1000, 20000), 2, [] { return QStringLiteral("1"); }), QStringLiteral("many short lines")};
        default: {
            static const std::vector<QString> small = {QString(), QStringLiteral("\t"), QStringLiteral("\r\n"), QString(QChar(u'\0')),
                                                       QStringLiteral("Ponto\tDistancia\r\n"), QStringLiteral("\t\t\t\t\t\t\t\r\n")};
            return {random.Pick(small), QStringLiteral("a tiny text")};
        }
    }
}

QString TypedText(Random& random) {
    switch (random.Int(0, 3)) {
        case 0: return NumberCell(random);
        case 1: {
            QString digits;
            for (int i = random.Int(1, 30); i > 0; --i) digits += QChar(u'0' + random.Int(0, 9));
            if (random.Chance(0.5)) digits.insert(random.Int(0, static_cast<int>(digits.size())), QLatin1Char(random.Chance(0.5) ? '.' : ','));
            return digits;
        }
        case 2: {
            static const QString pool = QStringLiteral("0123456789.,-+eE abcNSEWOD°'\"çãõéÇÁ\t/\\%&<>");
            QString text;
            for (int i = random.Int(1, 60); i > 0; --i) text += pool[random.Int(0, static_cast<int>(pool.size()) - 1)];
            return text;
        }
        default: {
            static const std::vector<QString> words = {QStringLiteral("Rua São João"), QStringLiteral("Lote 12"), QStringLiteral("ÁÉÍÓÚ àêôü ñ"),
                                                       QStringLiteral("😀 ünï"), QString(300, QLatin1Char('x')), QStringLiteral("NE"),
                                                       QStringLiteral("SW (SO)"), QStringLiteral("E"), QStringLiteral("D")};
            return random.Pick(words);
        }
    }
}

// ---- The temporary folder: home and working folder, and the files the open
// dialog offers.

void SaveSampleDrawing(const std::string& path, Random& random) {
    cad::builtin::DrawingRef drawing = cad::builtin::NewDrawing("amostra");
    auto polyline = std::make_shared<cad::builtin::Entity>();
    polyline->kind = cad::builtin::EntityKind::LightweightPolyline;
    polyline->layer = "0";
    for (int i = random.Int(2, 30); i > 0; --i) {
        auto point = std::make_shared<cad::builtin::Entity>();
        point->layer = "0";
        point->coordinates = {random.Int(-1000, 1000) / 3.0, random.Int(-1000, 1000) / 7.0, 0};
        polyline->coordinates.push_back(point->coordinates[0]);
        polyline->coordinates.push_back(point->coordinates[1]);
        drawing->entities.push_back(point);
    }
    drawing->entities.push_back(polyline);
    cad::builtin::SaveDxf(*drawing, path);
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

void SeedFiles(const std::filesystem::path& folder, Random& random) {
    try {
        SaveSampleDrawing((folder / "amostra.dxf").string(), random);
        SaveSampleDrawing((folder / "desenho ção.dxf").string(), random);
        std::ifstream in(folder / "amostra.dxf", std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WriteFile(folder / "cortado.dxf", whole.substr(0, whole.size() / 2));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "monkey: could not write the sample drawings: %s\n", error.what());
    }
    WriteFile(folder / "vazio.dxf", "");
    std::string garbage;
    for (int i = random.Int(10, 5000); i > 0; --i) garbage += static_cast<char>(random.Int(0, 255));
    WriteFile(folder / "lixo.dxf", garbage);
    WriteFile(folder / "so_cabecalho.dxf", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n");
    WriteFile(folder / "somente_leitura.dxf", "0\nEOF\n");
    std::filesystem::permissions(folder / "somente_leitura.dxf", std::filesystem::perms::owner_read);
    std::filesystem::create_directory(folder / "pasta.dxf");

    // A few of the DXF corpus's files, copied here so that a save over them stays in this folder.
    const std::filesystem::path corpus = "/work/shared/dxf-corpus/files";
    std::error_code error;
    if (!std::filesystem::is_directory(corpus, error)) return;
    std::vector<std::filesystem::path> small;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".dxf" && entry.file_size() < 300000) small.push_back(entry.path());
    }
    std::sort(small.begin(), small.end());
    for (int i = 0; i < 6 && !small.empty(); ++i) {
        const std::filesystem::path& chosen = small[random.Int(0, static_cast<int>(small.size()) - 1)];
        std::filesystem::copy_file(chosen, folder / ("corpus_" + std::to_string(i) + ".dxf"),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
}

// ---- Describing widgets for the log.

QString Shown(const QString& text) {
    QString shown = text.left(40);
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QLatin1Char('"') + shown + (text.size() > 40 ? QStringLiteral("...\"") : QStringLiteral("\""));
}

QString Describe(const QWidget* widget) {
    if (widget == nullptr) return QStringLiteral("(none)");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) text += QLatin1Char(' ') + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(button->text().left(30));
    }
    const QWidget* window = widget->window();
    if (window != widget) {
        text += QStringLiteral(" in ") + QString::fromLatin1(window->metaObject()->className());
        if (!window->objectName().isEmpty()) text += QLatin1Char(' ') + window->objectName();
    }
    if (const auto* box = qobject_cast<const QMessageBox*>(window)) text += QStringLiteral(" saying ") + Shown(box->text());
    return text;
}

// ---- Keys.

struct Key {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

Key RandomKey(Random& random) {
    static const std::vector<Key> specials = {
        {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, "Enter"},
        {Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier, "keypad Enter"},
        {Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier, "Esc"},
        {Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, "Tab"},
        {Qt::Key_Backtab, QString(), Qt::ShiftModifier, "Shift+Tab"},
        {Qt::Key_Delete, QString(), Qt::NoModifier, "Delete"},
        {Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, "Backspace"},
        {Qt::Key_Left, QString(), Qt::NoModifier, "Left"},
        {Qt::Key_Right, QString(), Qt::NoModifier, "Right"},
        {Qt::Key_Up, QString(), Qt::NoModifier, "Up"},
        {Qt::Key_Down, QString(), Qt::NoModifier, "Down"},
        {Qt::Key_Down, QString(), Qt::AltModifier, "Alt+Down"},
        {Qt::Key_Home, QString(), Qt::NoModifier, "Home"},
        {Qt::Key_End, QString(), Qt::NoModifier, "End"},
        {Qt::Key_PageUp, QString(), Qt::NoModifier, "PageUp"},
        {Qt::Key_PageDown, QString(), Qt::NoModifier, "PageDown"},
        {Qt::Key_End, QString(), Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+End"},
        {Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, "Space"},
        {Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier, "Ctrl+C"},
        {Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier, "Ctrl+V"},
        {Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier, "Ctrl+X"},
        {Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier, "Ctrl+Z"},
        {Qt::Key_Z, QString(), Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
        {Qt::Key_Insert, QString(), Qt::ShiftModifier, "Shift+Insert"},
        {Qt::Key_F4, QString(), Qt::AltModifier, "Alt+F4"},
        {Qt::Key_Period, QStringLiteral("."), Qt::NoModifier, "."},
        {Qt::Key_Comma, QStringLiteral(","), Qt::NoModifier, ","},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::NoModifier, "-"},
    };
    static const QString accented = QStringLiteral("áéíóúãõçàêôüñÇÉÃ°");
    switch (random.Int(0, 5)) {
        case 0: {
            const int letter = random.Int(0, 25);
            const bool upper = random.Chance(0.3);
            return {static_cast<Qt::Key>(Qt::Key_A + letter), QString(QChar((upper ? u'A' : u'a') + letter)),
                    upper ? Qt::ShiftModifier : Qt::NoModifier, "letter"};
        }
        case 1: return {Qt::Key_unknown, QString(accented[random.Int(0, static_cast<int>(accented.size()) - 1)]), Qt::NoModifier, "accented"};
        case 2: {
            const int digit = random.Int(0, 9);
            return {static_cast<Qt::Key>(Qt::Key_0 + digit), QString(QChar(u'0' + digit)), Qt::NoModifier, "digit"};
        }
        default: return random.Pick(specials);
    }
}

// ---- Sending events as the window system does (spontaneous), checking
// between the parts of one gesture that the widget still exists: a press may
// run a nested event loop in which other events delete it.

class Input {
public:
    static bool Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
        if (widget == nullptr) return false;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons_ |= button;
        if (type == QEvent::MouseButtonRelease) buttons_ &= ~Qt::MouseButtons(button);
        timestamp_ += type == QEvent::MouseButtonRelease ? 20 : 5;
        QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons_,
                          modifiers, QPointingDevice::primaryPointingDevice());
        event.setTimestamp(timestamp_);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event);
        return true;
    }

    static void Click(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos, bool twice) {
        QPointer<QWidget> target(widget);
        Mouse(target, QEvent::MouseButtonPress, button, modifiers, pos);
        Mouse(target, QEvent::MouseButtonRelease, button, modifiers, pos);
        if (!twice) return;
        Mouse(target, QEvent::MouseButtonPress, button, modifiers, pos);
        Mouse(target, QEvent::MouseButtonDblClick, button, modifiers, pos);
        Mouse(target, QEvent::MouseButtonRelease, button, modifiers, pos);
        buttons_ = Qt::NoButton;
    }

    static void Drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to, int steps) {
        QPointer<QWidget> target(widget);
        Mouse(target, QEvent::MouseButtonPress, button, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i) Mouse(target, QEvent::MouseMove, button, Qt::NoModifier, from + (to - from) * i / steps);
        Mouse(target, QEvent::MouseButtonRelease, button, Qt::NoModifier, to);
        buttons_ = Qt::NoButton;
    }

    static void Wheel(QWidget* widget, QPoint pos, QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event);
    }

    static void ContextMenu(QWidget* widget, QPoint pos) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos), Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event);
    }

    static void KeyClick(QWidget* widget, const Key& key) {
        QTest::sendKeyEvent(QTest::Click, widget, key.key, key.text, key.modifiers);
    }

    // Types text, one key event a character (a surrogate pair as one).
    static void Type(QWidget* widget, const QString& text) {
        QPointer<QWidget> target(widget);
        for (qsizetype i = 0; i < text.size() && target; ++i) {
            QString piece(text[i]);
            if (text[i].isHighSurrogate() && i + 1 < text.size()) piece += text[++i];
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, piece, Qt::NoModifier);
            lastProgressMs = NowMs();  // the watchdog times single events
        }
    }

private:
    static inline Qt::MouseButtons buttons_ = Qt::NoButton;
    static inline ulong timestamp_ = 1000;
};

// ---- The monkey.

struct Options {
    double seconds = 60;
    unsigned long long seed = 0;
    unsigned long long maxEvents = 0;  // 0: no limit
    bool verbose = false;
    bool narrowPastes = false;
};

class Monkey : public QObject {
public:
    Monkey(const Options& options, const std::filesystem::path& folder)
        : options_(options), random_(options.seed), folder_(folder) {
        clock_.start();
    }

    bool TimeIsUp() const {
        return clock_.elapsed() >= options_.seconds * 1000 || (options_.maxEvents > 0 && eventCount.load() >= options_.maxEvents);
    }
    unsigned long long Sessions() const { return sessions_; }
    double Seconds() const { return clock_.elapsed() / 1000.0; }
    int Failure() const { return failure_; }

    void Start(TForm1* form) {
        form_ = form;
        hiddenSinceMs_ = -1;
        ++sessions_;
        if (!ticking_) {
            ticking_ = true;
            QTimer::singleShot(1, this, [this] { Tick(); });
        }
    }

    void Stop() { form_ = nullptr; }

    // The seed for the random choices made outside the monkey (the sample files).
    Random& Choices() { return random_; }

private:
    void Log(const QString& what) {
        const unsigned long long index = eventCount.load();
        const QByteArray text = QStringLiteral("#%1 %2s %3").arg(index).arg(Seconds(), 0, 'f', 2).arg(what).toUtf8();
        std::snprintf(lastEvents[index % kRing], sizeof lastEvents[0], "%s", text.constData());
        eventCount.store(index + 1);
        if (options_.verbose) std::printf("%s\n", text.constData());
    }

    // One step; the next one is scheduled before it acts, so that it runs in
    // any nested event loop this one starts (a modal box, a pick, a menu).
    void Tick() {
        lastProgressMs = NowMs();
        // What the last step set going (window activation, layouts, posted
        // events) settles first, so that this step meets the same state
        // whatever the machine's speed.
        for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();  // what one pass posts, the next handles
        QTimer::singleShot(1, this, [this] { Tick(); });
        if (failure_ != 0) return;
        if (CheckStillRunning()) return;
        if (TimeIsUp()) {
            WindDown();
        } else {
            Act();
        }
        lastProgressMs = NowMs();
    }

    // The main window closed: the program must quit by itself. True while
    // the program is closing.
    bool CheckStillRunning() {
        if (form_ == nullptr || windingDown_) return false;
        if (form_->isVisible()) {
            hiddenSinceMs_ = -1;
            return false;
        }
        // Nothing more is sent meanwhile: how many steps run before the quit
        // depends on the machine's speed.
        if (hiddenSinceMs_ < 0) hiddenSinceMs_ = NowMs();
        if (NowMs() - hiddenSinceMs_ < kNoQuitSeconds * 1000) return true;
        QStringList shown;
        for (QWidget* window : Windows(false)) shown << Describe(window);
        std::fprintf(stderr, "\nmonkey: the main window closed %d s ago and the program is still running; windows shown: %s\n",
                     kNoQuitSeconds, qPrintable(shown.join(QStringLiteral(", "))));
        DumpLastEvents();
        Fail(4);
        return true;
    }

    void Fail(int code) {
        failure_ = code;
        reporting = true;
        QCoreApplication::exit(code);
    }

    // Closes what is open, one thing a step, then quits the program.
    void WindDown() {
        if (!windingDown_) {
            windingDown_ = true;
            windDownSinceMs_ = NowMs();
        }
        if (NowMs() - windDownSinceMs_ > kHangSeconds * 1000) {
            std::fprintf(stderr, "\nmonkey: the windows would not close in %d s at the end of the run\n", kHangSeconds);
            DumpLastEvents();
            Fail(3);
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Log(QStringLiteral("end: close popup ") + Describe(popup));
            popup->close();
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            Log(QStringLiteral("end: dismiss ") + Describe(modal));
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (QAbstractButton* discard = box->button(QMessageBox::Discard)) {
                    discard->click();
                } else if (QAbstractButton* escape = box->escapeButton()) {
                    escape->click();
                } else {
                    box->reject();
                }
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            return;
        }
        if (DrawingView* view = PickingView()) {
            Log(QStringLiteral("end: Esc on the drawing's pick"));
            Input::KeyClick(view, {Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier, "Esc"});
            return;
        }
        QCoreApplication::exit(0);
    }

    DrawingView* PickingView() const {
        if (form_ == nullptr || form_->Drawing() == nullptr) return nullptr;
        DrawingView* view = form_->Drawing()->View();
        return view->mode == DrawingView::Mode::Idle ? nullptr : view;
    }

    // The shown top-level windows, in an order that does not depend on addresses.
    std::vector<QWidget*> Windows(bool enabledOnly) {
        std::vector<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || (enabledOnly && !window->isEnabled())) continue;
            if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
            windows.push_back(window);
        }
        for (QWidget* window : windows) {
            if (!serials_.contains(window)) serials_.insert(window, nextSerial_++);
        }
        std::sort(windows.begin(), windows.end(), [this](QWidget* a, QWidget* b) {
            const auto key = [this](QWidget* w) {
                return std::make_tuple(QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle(), serials_.value(w));
            };
            return key(a) < key(b);
        });
        return windows;
    }

    // The shown, enabled widgets of a window, the window first. Those that
    // take the focus or are buttons count three times.
    std::vector<QWidget*> Widgets(QWidget* window) {
        std::vector<QWidget*> widgets{window};
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child->window() != window || !child->isVisible() || !child->isEnabled()) continue;
            const int weight = (child->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(child)) ? 3 : 1;
            for (int i = 0; i < weight; ++i) widgets.push_back(child);
        }
        return widgets;
    }

    QPoint PointIn(const QWidget* widget) {
        const QRect area = widget->rect();
        if (random_.Chance(0.03)) return QPoint(random_.Int(-20, area.width() + 20), random_.Int(-20, area.height() + 20));
        return QPoint(random_.Int(0, std::max(0, area.width() - 1)), random_.Int(0, std::max(0, area.height() - 1)));
    }

    // Whether to leave out an event on `target`: most presses of "Sair", so
    // that the program lives long enough to grow its tables and drawings.
    bool Skipped(QWidget* target, Qt::MouseButton button) {
        return form_ != nullptr && target == form_->Button7 && button != Qt::RightButton && random_.Chance(0.8);
    }

    void Act() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ActOnPopup(popup);
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                AnswerFileDialog(dialog);
            } else {
                ActOnWindow(modal);
            }
            return;
        }
        if (DrawingView* view = PickingView(); view != nullptr && random_.Chance(0.1)) {
            EndPick(view);
            return;
        }
        switch (random_.Weighted({4, 3, 1, 1, 91})) {
            case 0: SetClipboard(); return;
            case 1: TriggerMenuAction(); return;
            case 2: CloseWindow(); return;
            case 3: ResizeWindow(); return;
            default: {
                const std::vector<QWidget*> windows = Windows(true);
                if (!windows.empty()) ActOnWindow(random_.Pick(windows));
                return;
            }
        }
    }

    // For the log of an event that pastes.
    static QString ClipboardSize() {
        return QStringLiteral(" (clipboard: %1 characters)").arg(QGuiApplication::clipboard()->text().size());
    }

    void SetClipboard() {
        auto [text, what] = ClipboardGarbage(random_, options_.narrowPastes);
        Log(QStringLiteral("clipboard: %1, %2 characters %3").arg(what).arg(text.size()).arg(Shown(text)));
        QGuiApplication::clipboard()->setText(text);
    }

    void TriggerMenuAction() {
        std::vector<QAction*> actions;
        std::function<void(QWidget*)> collect = [&](QWidget* owner) {
            for (QAction* action : owner->actions()) {
                if (action->isSeparator() || !action->isEnabled()) continue;
                if (QMenu* menu = action->menu()) {
                    collect(menu);
                } else {
                    actions.push_back(action);
                }
            }
        };
        for (QWidget* window : Windows(true)) {
            if (auto* main = qobject_cast<QMainWindow*>(window)) collect(main->menuBar());
        }
        if (actions.empty()) return;
        QAction* action = random_.Pick(actions);
        Log(QStringLiteral("menu action \"%1\"").arg(action->text()));
        action->trigger();
    }

    void CloseWindow() {
        const std::vector<QWidget*> windows = Windows(true);
        if (windows.empty()) return;
        QWidget* window = random_.Pick(windows);
        if (window == form_ && random_.Chance(0.8)) return;
        Log(QStringLiteral("close box of ") + Describe(window));
        if (QWindow* handle = window->windowHandle()) handle->close();  // as the window system's close box does
    }

    void ResizeWindow() {
        const std::vector<QWidget*> windows = Windows(true);
        if (windows.empty()) return;
        QWidget* window = random_.Pick(windows);
        const QSize size(random_.Int(50, 1800), random_.Int(50, 1200));
        Log(QStringLiteral("resize %1 to %2x%3").arg(Describe(window)).arg(size.width()).arg(size.height()));
        window->resize(size);
    }

    void EndPick(DrawingView* view) {
        switch (random_.Int(0, 3)) {
            case 0:
                Log(QStringLiteral("pick: Esc on the view"));
                Input::KeyClick(view, {Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier, "Esc"});
                return;
            case 1:
                Log(QStringLiteral("pick: Enter on the view"));
                Input::KeyClick(view, {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, "Enter"});
                return;
            case 2: {
                const QPoint at = PointIn(view);
                Log(QStringLiteral("pick: right click on the view at %1,%2").arg(at.x()).arg(at.y()));
                Input::Click(view, Qt::RightButton, Qt::NoModifier, at, false);
                return;
            }
            default: {
                const QPoint at = PointIn(view);
                Log(QStringLiteral("pick: left click on the view at %1,%2").arg(at.x()).arg(at.y()));
                Input::Click(view, Qt::LeftButton, Qt::NoModifier, at, false);
                return;
            }
        }
    }

    void ActOnPopup(QWidget* popup) {
        QWidget* focus = popup->focusWidget() ? popup->focusWidget() : popup;
        switch (random_.Int(0, 5)) {
            case 0:
                Log(QStringLiteral("Esc on popup ") + Describe(popup));
                Input::KeyClick(focus, {Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier, "Esc"});
                return;
            case 1: {
                const Key key = random_.Pick(std::vector<Key>{{Qt::Key_Down, QString(), Qt::NoModifier, "Down"},
                                                             {Qt::Key_Up, QString(), Qt::NoModifier, "Up"},
                                                             {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, "Enter"}});
                Log(QStringLiteral("key %1 on popup %2").arg(QString::fromLatin1(key.name), Describe(focus)));
                Input::KeyClick(focus, key);
                return;
            }
            default: {
                const std::vector<QWidget*> widgets = Widgets(popup);
                QWidget* target = random_.Pick(widgets);
                const QPoint at = PointIn(target);
                Log(QStringLiteral("left click at %1,%2 on popup %3").arg(at.x()).arg(at.y()).arg(Describe(target)));
                Input::Click(target, Qt::LeftButton, Qt::NoModifier, at, false);
                return;
            }
        }
    }

    void AnswerFileDialog(QFileDialog* dialog) {
        if (random_.Chance(0.35)) {
            Log(QStringLiteral("file dialog \"%1\": rejected").arg(dialog->windowTitle()));
            dialog->reject();
            return;
        }
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        names.push_back(saving ? "salvo_" + std::to_string(random_.Int(0, 9)) + ".dxf" : "nao_existe.dxf");
        names.push_back(saving ? "sem_extensao" : "amostra.dxf");
        names.push_back("falta/pasta.dxf");
        const std::string chosen = (folder_ / random_.Pick(names)).string();
        Log(QStringLiteral("file dialog \"%1\": %2").arg(dialog->windowTitle(), QString::fromStdString(chosen)));
        dialog->selectFile(QString::fromStdString(chosen));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own, which may ask more in a box
    }

    // A random event on a random widget of the window.
    void ActOnWindow(QWidget* window) {
        if (QApplication::activeWindow() != window && QApplication::activeModalWidget() == nullptr) {
            window->raise();
            window->activateWindow();
        }
        const std::vector<QWidget*> widgets = Widgets(window);
        QWidget* target = random_.Pick(widgets);
        static const std::vector<Qt::KeyboardModifiers> modifiers = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier,
                                                                     Qt::ShiftModifier, Qt::ControlModifier};
        switch (random_.Weighted({25, 5, 4, 6, 4, 5, 3, 2, 30, 10})) {
            case 0:
            case 1:
            case 2: {
                const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
                const Qt::MouseButton button = buttons[random_.Weighted({25, 5, 4})];
                if (Skipped(target, button)) return;
                const Qt::KeyboardModifiers mods = random_.Pick(modifiers);
                const QPoint at = PointIn(target);
                const bool pastes = button == Qt::MiddleButton || (button == Qt::LeftButton && form_ != nullptr && target == form_->Button1);
                Log(QStringLiteral("click %1%2 at %3,%4 on %5%6")
                        .arg(button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle")
                        .arg(mods == Qt::NoModifier ? "" : mods == Qt::ShiftModifier ? "+Shift" : "+Ctrl")
                        .arg(at.x()).arg(at.y()).arg(Describe(target), pastes ? ClipboardSize() : QString()));
                Input::Click(target, button, mods, at, false);
                return;
            }
            case 3: {
                if (Skipped(target, Qt::LeftButton)) return;
                const QPoint at = PointIn(target);
                Log(QStringLiteral("double click at %1,%2 on %3").arg(at.x()).arg(at.y()).arg(Describe(target)));
                Input::Click(target, Qt::LeftButton, Qt::NoModifier, at, true);
                return;
            }
            case 4: {
                const Qt::MouseButton button = random_.Chance(0.8) ? Qt::LeftButton : Qt::MiddleButton;
                if (Skipped(target, button)) return;
                const QPoint from = PointIn(target);
                const QPoint to = random_.Chance(0.7) ? PointIn(target) : QPoint(random_.Int(-2000, 4000), random_.Int(-2000, 4000));
                const int steps = random_.Int(1, 6);
                Log(QStringLiteral("drag %1 from %2,%3 to %4,%5 on %6").arg(button == Qt::LeftButton ? "left" : "middle")
                        .arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()).arg(Describe(target)));
                Input::Drag(target, button, from, to, steps);
                return;
            }
            case 5: {
                const QPoint at = PointIn(target);
                const QPoint angle(0, random_.Int(-30, 30) * (random_.Chance(0.1) ? 1200 : 40));
                const Qt::KeyboardModifiers mods = random_.Pick(modifiers);
                Log(QStringLiteral("wheel %1%2 at %3,%4 on %5").arg(angle.y()).arg(mods == Qt::NoModifier ? "" : " with a modifier")
                        .arg(at.x()).arg(at.y()).arg(Describe(target)));
                Input::Wheel(target, at, angle, mods);
                return;
            }
            case 6: {
                const QPoint at = PointIn(target);
                Log(QStringLiteral("hover at %1,%2 on %3").arg(at.x()).arg(at.y()).arg(Describe(target)));
                Input::Mouse(target, QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, at);
                return;
            }
            case 7: {
                const QPoint at = PointIn(target);
                Log(QStringLiteral("context menu at %1,%2 on %3").arg(at.x()).arg(at.y()).arg(Describe(target)));
                Input::ContextMenu(target, at);
                return;
            }
            case 8: {
                QWidget* focus = window->focusWidget();
                if (focus == nullptr || !focus->isVisible() || !focus->isEnabled()) focus = target;
                const Key key = RandomKey(random_);
                if (Skipped(focus, Qt::NoButton) && key.key != Qt::Key_Tab) return;
                const bool pastes = key.name == std::string("Ctrl+V") || key.name == std::string("Shift+Insert");
                Log(QStringLiteral("key %1 %2 on %3%4").arg(QString::fromLatin1(key.name), Shown(key.text), Describe(focus),
                                                          pastes ? ClipboardSize() : QString()));
                Input::KeyClick(focus, key);
                return;
            }
            default: TypeIntoAnEdit(window); return;
        }
    }

    void TypeIntoAnEdit(QWidget* window) {
        std::vector<QWidget*> edits;
        for (QWidget* widget : Widgets(window)) {
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
                edits.push_back(widget);
            }
        }
        if (edits.empty()) return;
        QPointer<QWidget> edit = random_.Pick(edits);
        const QString text = TypedText(random_);
        const bool enter = random_.Chance(0.3);
        Log(QStringLiteral("type %1%2 into %3").arg(Shown(text), enter ? QStringLiteral(" and Enter") : QString(), Describe(edit)));
        QWidget* field = edit;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(edit.data())) field = area->viewport();
        Input::Click(field, Qt::LeftButton, Qt::NoModifier, PointIn(field), false);
        if (edit && random_.Chance(0.5)) Input::KeyClick(edit, {Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier, "Ctrl+A"});
        if (edit) Input::Type(edit, text);
        if (edit && enter) Input::KeyClick(edit, {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, "Enter"});
    }

    Options options_;
    Random random_;
    std::filesystem::path folder_;
    QElapsedTimer clock_;
    TForm1* form_ = nullptr;
    unsigned long long sessions_ = 0;
    bool ticking_ = false;
    bool windingDown_ = false;
    long long windDownSinceMs_ = 0;
    long long hiddenSinceMs_ = -1;
    int failure_ = 0;
    QHash<QWidget*, unsigned long long> serials_;
    unsigned long long nextSerial_ = 0;
};

// Qt's messages, less the offscreen platform's notes on what it cannot do
// and the font engine's on scripts without OpenType tables.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support")) ||
        message.contains(QStringLiteral("OpenType support missing"))) {
        return;
    }
    static const char* const kinds[] = {"debug", "warning", "critical", "fatal", "info"};
    std::fprintf(stderr, "qt %s: %s\n", kinds[std::clamp(static_cast<int>(type), 0, 4)], qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    options.seed = std::random_device{}();
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--narrow-pastes") {
            options.narrowPastes = true;
        } else if (arg == "--events" && i + 1 < argc) {
            options.maxEvents = std::stoull(argv[++i]);
        } else if (positional == 0 && !arg.empty() && arg[0] != '-') {
            options.seconds = std::stod(arg);
            ++positional;
        } else if (positional == 1 && !arg.empty() && arg[0] != '-') {
            options.seed = std::stoull(arg);
            ++positional;
        } else {
            std::fprintf(stderr, "usage: %s [seconds [seed]] [--events N] [--verbose] [--narrow-pastes]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    seedInUse = options.seed;
    std::printf("monkey: seed %llu, %.0f s%s%s\n", options.seed, options.seconds,
                options.maxEvents > 0 ? (", at most " + std::to_string(options.maxEvents) + " events").c_str() : "",
                options.narrowPastes ? ", pastes under 300 columns" : "");
    std::fflush(stdout);

    // A temporary home and working folder: whatever the program or Qt writes goes there.
    const char* temp = getenv("TMPDIR");
    std::string made = std::string(temp != nullptr && *temp != 0 ? temp : "/tmp") + "/quorvel-monkey-XXXXXX";
    char* pattern = made.data();
    if (mkdtemp(pattern) == nullptr) {
        std::perror("monkey: mkdtemp");
        return 2;
    }
    const std::filesystem::path folder = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        setenv(name, pattern, 1);  // mkdtemp made it readable by its owner only, as the runtime folder must be
    }
    std::error_code moved;
    std::filesystem::current_path(folder, moved);
    if (moved) {
        std::fprintf(stderr, "monkey: cannot work in %s\n", pattern);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    InstallReports();
    lastProgressMs = NowMs();
    Watchdog watchdog;

    qInstallMessageHandler(QtMessage);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    UseProgramFont();
    // Qt's time-based input rules (a double click's third click, the keys
    // of one search in a list) would make the run depend on the machine's
    // speed; without them the seed alone fixes it.
    QApplication::setDoubleClickInterval(0);
    QApplication::setKeyboardInputInterval(0);

    Monkey monkey(options, folder);
    SeedFiles(folder, monkey.Choices());
    while (!monkey.TimeIsUp() && monkey.Failure() == 0) {
        // The program as main() starts it; a run that closes it starts it again.
        cad::CadLink link;
        auto form = std::make_unique<TForm1>(link);
        auto log = std::make_unique<TaLog>(form.get());
        form->SetHistoryDialog(log.get());
        form->show();
        monkey.Start(form.get());
        application.exec();
        monkey.Stop();
        log.reset();
        form.reset();
    }
    if (monkey.Failure() != 0) return monkey.Failure();

    std::printf("monkey: %llu events in %.1f s, seed %llu, %llu program starts, no crash, no hang\n", eventCount.load(),
                monkey.Seconds(), options.seed, monkey.Sessions());
    std::fflush(stdout);
    std::error_code error;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(folder, error);
    return 0;
}
