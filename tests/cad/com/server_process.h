/*
 * Runs the test server as a child process for as long as the object lives. The constructor starts
 * it and polls the running object table until its control object appears; tests then drive the
 * server through Control, and the destructor ends it through Stop. COM must already be initialised
 * on the calling thread.
 */
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

#include "cad/com/dispatch_object.h"
#include "tests/cad/com/test_cad_server.h"

namespace cad::testing_support {

// The test automation server, started from the folder of this executable;
// told to quit (and, failing that, ended) when it goes.
class ServerProcess {
public:
    ServerProcess() {
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring server(path, length);
        // Replaces all that follows the last backslash, so the current directory plays no part.
        server.replace(server.find_last_of(L'\\') + 1, std::wstring::npos, L"test_cad_server.exe");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(server.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            throw std::runtime_error("cannot start the test server");
        }
        CloseHandle(process_.hThread);
        // Up to 600 tries with 50 ms between them, about 30 seconds in all.
        for (int attempt = 0; attempt < 600 && !control_; ++attempt) {
            control_ = com::FindRunningComObject(kControlProgId);
            if (!control_) Sleep(50);
        }
        if (!control_) {
            // A destructor does not run when its constructor throws, so the process is ended here.
            Stop();
            throw std::runtime_error("the test server did not register");
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    // The server's control object.
    Object& Control() const { return *control_; }

private:
    void Stop() {
        if (control_) {
            try {
                control_->Call("Quit");
            } catch (const AutomationError&) {
            }
            // Let go before the wait, whether or not Quit got through.
            control_.reset();
        }
        // The server gets 10 seconds to leave by itself before it is ended by force.
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
    }

    PROCESS_INFORMATION process_{};
    ObjectRef control_;
};

}  // namespace cad::testing_support
