#pragma once

#include <QByteArrayView>
#include <QString>

// A file a running program holds for as long as it lives: the system lets it
// go however the program ends (normally, in a crash, killed, with the
// machine), so a lock never outlives its program and never passes to a later
// process that gets the same number. The file is held open under a lock of
// the system's: flock on Linux, a handle that shares no writing on Windows.
// Another holder, in this process or another, cannot take it meanwhile.
class ProgramLock {
public:
    // Takes the file at `path`, made when missing; Held() says whether it
    // could (not when another holds it, or the folder cannot be written).
    explicit ProgramLock(const QString& path);
    // Lets the file go and removes it.
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    bool Held() const;
    // Whether it was not taken because another holder has it: a program
    // still running. (Not taken otherwise, the file could not be made.)
    bool HeldByAnother() const { return heldByAnother_; }
    // Replaces what the held file holds. False when it could not.
    bool Write(QByteArrayView content);

private:
    QString path_;
    bool heldByAnother_ = false;
#ifdef _WIN32
    void* handle_;
#else
    int fd_;
#endif
};
