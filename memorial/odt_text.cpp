#include "memorial/odt_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "text/code_page_1252.h"

namespace memorial {

namespace {

constexpr std::string_view kTextNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kMalformed = "o XML de content.xml está malformado";

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Attribute {
    std::string_view name;
    std::string value;
};

struct OpenElement {
    std::string_view name;   // as written, with its prefix
    std::size_t bindings;    // namespace declarations it made, undone at its end
    bool paragraph, skipped;
};

// A name's namespace and local part.
struct Name {
    std::string_view space, local;
};

class ContentReader {
public:
    ContentReader(std::string_view xml, std::size_t largest) : xml_(xml), largest_(largest) {}

    std::optional<std::string> Read(std::string* reason) {
        if (xml_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        const bool read = text_encoding::IsValidUtf8(xml_) && ReadAll();
        if (!read || tooLong_) {
            *reason = tooLong_ ? "o texto de content.xml é grande demais" : std::string(kMalformed);
            return std::nullopt;
        }
        return std::move(out_);
    }

private:
    bool ReadAll() {
        bool sawRoot = false;
        while (at_ < xml_.size() && !tooLong_) {
            if (xml_[at_] != '<') {
                const std::size_t end = std::min(xml_.find('<', at_), xml_.size());
                std::string decoded;
                if (!Decode(xml_.substr(at_, end - at_), decoded)) return false;
                Characters(decoded);
                at_ = end;
            } else if (Skip("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (Skip("<![CDATA[")) {
                const std::size_t end = xml_.find("]]>", at_);
                if (end == std::string_view::npos) return false;
                Characters(xml_.substr(at_, end - at_));
                at_ = end + 3;
            } else if (Skip("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (Skip("<!")) {  // a document type, its internal subset in brackets
                const std::size_t close = xml_.find('>', at_), open = xml_.find('[', at_);
                if (!(open < close ? SkipPast("]>") : SkipPast(">"))) return false;
            } else if (Skip("</")) {
                if (!EndTag()) return false;
            } else {
                ++at_;
                if (!StartTag()) return false;
                sawRoot = true;
            }
        }
        return sawRoot && open_.empty();
    }

    bool Skip(std::string_view prefix) {
        if (!xml_.substr(at_).starts_with(prefix)) return false;
        at_ += prefix.size();
        return true;
    }

    bool SkipPast(std::string_view end) {
        const std::size_t found = xml_.find(end, at_);
        if (found == std::string_view::npos) return false;
        at_ = found + end.size();
        return true;
    }

    void SkipSpaces() {
        while (at_ < xml_.size() && IsXmlSpace(xml_[at_])) ++at_;
    }

    std::string_view TakeName() {
        const std::size_t start = at_;
        while (at_ < xml_.size() && !IsXmlSpace(xml_[at_]) && xml_[at_] != '/' && xml_[at_] != '>' &&
               xml_[at_] != '=' && xml_[at_] != '<') {
            ++at_;
        }
        return xml_.substr(start, at_ - start);
    }

    bool StartTag() {
        const std::string_view name = TakeName();
        if (name.empty()) return false;
        std::vector<Attribute> attributes;
        bool empty = false;
        for (;;) {
            SkipSpaces();
            if (Skip("/>")) {
                empty = true;
                break;
            }
            if (Skip(">")) break;
            const std::string_view attribute = TakeName();
            SkipSpaces();
            if (attribute.empty() || !Skip("=")) return false;
            SkipSpaces();
            if (at_ >= xml_.size() || (xml_[at_] != '"' && xml_[at_] != '\'')) return false;
            const std::size_t end = xml_.find(xml_[at_], at_ + 1);
            if (end == std::string_view::npos) return false;
            std::string value;
            if (!Decode(xml_.substr(at_ + 1, end - at_ - 1), value)) return false;
            attributes.push_back({attribute, std::move(value)});
            at_ = end + 1;
        }
        const std::size_t bindingsBefore = bindings_.size();
        for (const Attribute& attribute : attributes) {
            if (attribute.name == "xmlns") bindings_.emplace_back(std::string_view(), attribute.value);
            if (attribute.name.starts_with("xmlns:")) bindings_.emplace_back(attribute.name.substr(6), attribute.value);
        }
        const Name resolved = Resolve(name, true);
        const bool inText = Writing();
        const bool paragraph = resolved.space == kTextNamespace && (resolved.local == "p" || resolved.local == "h");
        const bool skipped = (resolved.space == kOfficeNamespace && resolved.local == "annotation") ||
                             (resolved.space == kTextNamespace &&
                              (resolved.local == "note" || resolved.local == "tracked-changes"));
        open_.push_back({name, bindings_.size() - bindingsBefore, paragraph, skipped});
        if (skipped) ++skipping_;
        if (paragraph && !skipping_) {
            if (paragraphs_ > 0 && !lineStart_) Append("\n");  // a paragraph within one, as in a text box
            ++paragraphs_;
            lineStart_ = true;
            pendingSpace_ = false;
        }
        if (inText && resolved.space == kTextNamespace) {
            if (resolved.local == "s") {
                Generated(SpaceCount(attributes), ' ');
            } else if (resolved.local == "tab") {
                Generated(1, '\t');
            } else if (resolved.local == "line-break") {
                Generated(1, '\n');
            }
        }
        return !empty || EndElement();
    }

    bool EndTag() {
        const std::string_view name = TakeName();
        SkipSpaces();
        if (!Skip(">") || open_.empty() || open_.back().name != name) return false;
        return EndElement();
    }

    bool EndElement() {
        const OpenElement element = open_.back();
        open_.pop_back();
        if (element.paragraph && !skipping_) {
            --paragraphs_;
            pendingSpace_ = false;  // white space at a paragraph's end is dropped
            Append("\n");
            lineStart_ = true;
        }
        if (element.skipped) --skipping_;
        bindings_.resize(bindings_.size() - element.bindings);
        return true;
    }

    // The count of a text:s, 1 when it states none or no number.
    std::size_t SpaceCount(const std::vector<Attribute>& attributes) const {
        for (const Attribute& attribute : attributes) {
            const Name name = Resolve(attribute.name, false);
            if (name.space != kTextNamespace || name.local != "c") continue;
            std::size_t count = 0;
            for (const char c : attribute.value) {
                if (!ascii::IsDigit(c)) return 1;
                count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(c - '0'), largest_ + 1);
            }
            return count > 0 ? count : 1;
        }
        return 1;
    }

    // An unprefixed attribute has no namespace; an unprefixed element has the default one.
    Name Resolve(std::string_view qualified, bool element) const {
        const std::size_t colon = qualified.find(':');
        const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
        const std::string_view local = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
        if (prefix.empty() && !element) return {{}, local};
        for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
            if (binding->first == prefix) return {binding->second, local};
        }
        return {{}, local};
    }

    bool Writing() const { return paragraphs_ > 0 && skipping_ == 0; }

    // Text within a paragraph: runs of white space are one space, none at the line's start.
    void Characters(std::string_view text) {
        if (!Writing()) return;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !IsXmlSpace(text[i])) continue;
            if (i > start) {
                if (pendingSpace_) Append(" ");
                Append(text.substr(start, i - start));
                pendingSpace_ = false;
                lineStart_ = false;
            }
            if (i < text.size() && !lineStart_) pendingSpace_ = true;
            start = i + 1;
        }
    }

    // The characters an element stands for, kept as they are.
    void Generated(std::size_t count, char c) {
        if (pendingSpace_) Append(" ");
        pendingSpace_ = false;
        if (Fits(count)) out_.append(count, c);
        lineStart_ = false;
    }

    void Append(std::string_view text) {
        if (Fits(text.size())) out_ += text;
    }

    bool Fits(std::size_t count) {
        if (count > largest_ - out_.size()) tooLong_ = true;
        return !tooLong_;
    }

    // `raw` with its entity and character references replaced.
    static bool Decode(std::string_view raw, std::string& out) {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t end = raw.find(';', i);
            if (end == std::string_view::npos) return false;
            const std::string_view reference = raw.substr(i + 1, end - i - 1);
            i = end;
            if (reference == "lt") {
                out += '<';
            } else if (reference == "gt") {
                out += '>';
            } else if (reference == "amp") {
                out += '&';
            } else if (reference == "quot") {
                out += '"';
            } else if (reference == "apos") {
                out += '\'';
            } else if (!reference.starts_with('#') || !AppendCharacter(reference.substr(1), out)) {
                return false;
            }
        }
        return true;
    }

    // "233" or "xE9": the character, when it is one XML allows.
    static bool AppendCharacter(std::string_view number, std::string& out) {
        const bool hex = number.starts_with('x');
        if (hex) number.remove_prefix(1);
        if (number.empty()) return false;
        char32_t c = 0;
        for (const char digit : number) {
            const int value = hex ? ascii::HexValue(digit) : ascii::IsDigit(digit) ? digit - '0' : -1;
            if (value < 0) return false;
            c = c * (hex ? 16 : 10) + static_cast<char32_t>(value);
            if (c > 0x10FFFF) return false;
        }
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) return false;
        text_encoding::AppendUtf8(out, c);
        return true;
    }

    std::string_view xml_;
    std::size_t largest_;
    std::size_t at_ = 0;
    std::vector<OpenElement> open_;
    std::vector<std::pair<std::string_view, std::string>> bindings_;  // prefix, namespace
    std::string out_;
    int paragraphs_ = 0;  // open paragraphs and headings that are written
    int skipping_ = 0;    // open elements whose text is left out
    bool lineStart_ = true, pendingSpace_ = false, tooLong_ = false;
};

}  // namespace

std::optional<std::string> OdtContentText(std::string_view contentXml, std::size_t largest, std::string* reason) {
    return ContentReader(contentXml, largest).Read(reason);
}

}  // namespace memorial
