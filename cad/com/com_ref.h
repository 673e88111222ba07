#pragma once

#include <objbase.h>

#include <string>
#include <string_view>
#include <utility>

namespace cad::com {

// One counted reference to a COM interface, released when it goes.
template <class T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller already owns.
    static ComRef Adopt(T* pointer) {
        ComRef ref;
        ref.pointer_ = pointer;
        return ref;
    }
    // Adds a reference of its own.
    static ComRef Share(T* pointer) {
        if (pointer != nullptr) pointer->AddRef();
        return Adopt(pointer);
    }

    ComRef(const ComRef& other) : pointer_(other.pointer_) {
        if (pointer_ != nullptr) pointer_->AddRef();
    }
    ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComRef() { Reset(); }

    void Reset() {
        if (T* pointer = std::exchange(pointer_, nullptr)) pointer->Release();
    }
    T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For an out parameter that hands back a new reference.
    T** Out() {
        Reset();
        return &pointer_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    // Gives the reference up to the caller.
    T* Detach() { return std::exchange(pointer_, nullptr); }

private:
    T* pointer_ = nullptr;
};

// Texts cross COM as UTF-16; the rest of the program speaks UTF-8.
std::wstring Utf16(std::string_view text);
std::string Utf8(std::wstring_view text);

// A BSTR that is freed when it goes.
class BString {
public:
    explicit BString(std::string_view text);
    BString(const BString&) = delete;
    BString& operator=(const BString&) = delete;
    ~BString() { SysFreeString(text_); }
    BSTR Get() const { return text_; }
    BSTR Detach() { return std::exchange(text_, nullptr); }

private:
    BSTR text_;
};

// A BSTR as UTF-8; a null BSTR is the empty text.
std::string Utf8FromBstr(BSTR text);

// The system's text for a failed HRESULT, or "Erro OLE" and its code in hex.
std::string HresultText(HRESULT result);

}  // namespace cad::com
