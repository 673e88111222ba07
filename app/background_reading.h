#pragma once

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "memorial/reader.h"

// A memorial's text read on a thread of its own, so that typing in a long
// text never waits for the reader. Only the last text asked for is read: one
// asked for while another is being read replaces any still waiting, and the
// window takes a result only if it is of the last request.
class BackgroundReading {
public:
    struct Result {
        std::uint64_t request = 0;
        std::string text;             // UTF-8
        std::vector<int> positions;   // where each byte of the text is in UTF-16, and its end
        memorial::Memorial memorial;
        std::optional<std::string> error;  // why the text could not be read (out of memory)
    };
    using Deliver = std::function<void(std::shared_ptr<Result>)>;

    // `deliver` runs on `receiver`'s thread, through its event loop.
    BackgroundReading(QObject* receiver, Deliver deliver);
    // Waits for a reading under way (its result is dropped).
    ~BackgroundReading();

    BackgroundReading(const BackgroundReading&) = delete;
    BackgroundReading& operator=(const BackgroundReading&) = delete;

    // Reads `text` as request number `request`.
    void Request(std::string text, std::uint64_t request);

    // The memorial reading of a text, as the thread does it.
    static Result Read(std::string text, std::uint64_t request);

private:
    void Run();

    QObject* receiver_;  // outlives the thread, which the destructor joins
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::pair<std::string, std::uint64_t>> waiting_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

// Where each byte of a UTF-8 text falls in its UTF-16 form, for a text box's
// cursor, and the text's end.
std::vector<int> Utf16Positions(const std::string& utf8);
