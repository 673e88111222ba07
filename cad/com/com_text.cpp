/*
 * Converts text between UTF-8 and COM's UTF-16, calling Windows twice each way: once to measure,
 * once to fill. BString, Utf8FromBstr and HresultText all build on this pair.
 */
#include "cad/com/com_ref.h"

#include <new>

#include "text/ascii.h"

namespace cad::com {

std::wstring Utf16(std::string_view text) {
    // The Windows call fails on a length of 0, so empty text returns first.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

BString::BString(std::string_view text) {
    const std::wstring wide = Utf16(text);
    text_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (text_ == nullptr) throw std::bad_alloc();
}

std::string Utf8FromBstr(BSTR text) {
    if (text == nullptr) return {};
    // The stored length is used, so null characters inside the text survive.
    return Utf8(std::wstring_view(text, SysStringLen(text)));
}

std::string HresultText(HRESULT result) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // On failure the length is 0 and the buffer still null, which leaves an empty view and leads
    // to the hex code below.
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.remove_suffix(1);
    }
    std::string message = Utf8(text);
    LocalFree(buffer);
    if (!message.empty()) return message;

    std::string code(8, '0');
    auto bits = static_cast<unsigned long>(result);
    // Filled from the right, four bits a round: 0x80004005 puts its 5 at index 7 and its 8 at
    // index 0.
    for (int i = 7; i >= 0; --i, bits >>= 4) code[static_cast<size_t>(i)] = ascii::HexDigit(bits);
    return "Erro OLE " + code;
}

}  // namespace cad::com
