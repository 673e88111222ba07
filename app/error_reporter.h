#pragma once

#include <functional>

class QWidget;

// Runs an event handler. An exception escaping it ends the handler there and
// is shown to the user in a modal box with its message; whatever the handler
// changed before stays as it is, and the program goes on. Running out of
// memory is told in Portuguese, saying whether the table is as it was.
void RunHandler(QWidget* owner, const std::function<void()>& handler);

// A slot that runs `handler` through RunHandler, whatever the signal's arguments.
// The handler becomes a std::function here, once, so that a call allocates
// nothing before RunHandler can catch it running out of memory.
template <typename Handler>
auto Guarded(QWidget* owner, Handler handler) {
    return [owner, run = std::function<void()>(std::move(handler))](auto&&...) { RunHandler(owner, run); };
}
