#include "app/background_reading.h"

#include <QMetaObject>

#include <new>
#include <utility>

BackgroundReading::BackgroundReading(QObject* receiver, Deliver deliver)
    : receiver_(receiver), deliver_(std::move(deliver)), thread_([this] { Run(); }) {}

BackgroundReading::~BackgroundReading() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundReading::Request(std::string text, std::uint64_t request) {
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace(std::move(text), request);
    }
    wake_.notify_one();
}

BackgroundReading::Result BackgroundReading::Read(std::string text, std::uint64_t request) {
    Result result;
    result.request = request;
    try {
        result.positions = Utf16Positions(text);
        result.memorial = memorial::ReadMemorial(text);
        result.text = std::move(text);
    } catch (const std::bad_alloc&) {
        result = Result{};
        result.request = request;
        result.error = "Não há memória suficiente para ler este texto.";
    }
    return result;
}

void BackgroundReading::Run() {
    for (;;) {
        std::pair<std::string, std::uint64_t> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || waiting_; });
            if (stopping_) return;
            job = std::move(*waiting_);
            waiting_.reset();
        }
        auto result = std::make_shared<Result>(Read(std::move(job.first), job.second));
        // The receiver lives on the window's thread; the destructor joins
        // this thread before the receiver can go, so it is there to post to.
        QMetaObject::invokeMethod(
            receiver_, [deliver = deliver_, result] { deliver(result); }, Qt::QueuedConnection);
    }
}

std::vector<int> Utf16Positions(const std::string& utf8) {
    std::vector<int> positions(utf8.size() + 1);
    int position = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        positions[i] = position;
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80) position += c >= 0xF0 ? 2 : 1;  // a lead byte: one code unit, two past U+FFFF
    }
    positions[utf8.size()] = position;
    return positions;
}
