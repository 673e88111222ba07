// Any bytes as a memorial file named without a suffix (so that a ZIP
// signature makes them an ODT, "{\rtf" an RTF, anything else text), and as
// an ODT's content.xml: no crash, no sanitizer report, no hang; the text,
// when there is one, is valid UTF-8, and a refusal has its reason. PDF is
// left to poppler's own fuzzing.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "memorial/memorial_file.h"
#include "memorial/odt_text.h"
#include "text/code_page_1252.h"

namespace {

constexpr std::size_t kLargestText = 1 << 20;

void Check(const std::optional<std::string>& text, const std::string& reason) {
    if (text ? !text_encoding::IsValidUtf8(*text) : reason.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with("%PDF-")) return 0;
    std::string reason;
    Check(memorial::MemorialFileText(bytes, "memorial", &reason), reason);
    reason.clear();
    const std::optional<std::string> content = memorial::OdtContentText(bytes, kLargestText, &reason);
    Check(content, reason);
    if (content && content->size() > kLargestText) std::abort();
    return 0;
}
