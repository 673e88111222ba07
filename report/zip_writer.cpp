#include "report/zip_writer.h"

#include <zlib.h>

#include <limits>
#include <new>
#include <vector>

namespace report {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50, kCentralHeader = 0x02014b50, kEnd = 0x06054b50;
constexpr std::uint16_t kVersion = 20, kUtf8Names = 0x0800, kStored = 0, kDeflated = 8;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01: the same input makes the same file
constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();

void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}
void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}
void Patch32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out[at++] = static_cast<char>((value >> shift) & 0xFF);
}
std::uint32_t Checked(std::uint64_t value) {
    if (value >= kLargest) throw ZipTooLarge{};
    return static_cast<std::uint32_t>(value);
}

}  // namespace

class ZipWriter::Impl {
public:
    ~Impl() {
        if (deflating_) deflateEnd(&stream_);
    }

    void AddStored(std::string_view name, std::string_view data) {
        Entry& entry = Begin(name, kStored);
        entry.crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        out_.append(data);
        entry.packed = entry.size = data.size();
        End();
    }

    void BeginDeflated(std::string_view name) {
        Begin(name, kDeflated);
        stream_ = {};
        // The fastest level: half the time of the default, files a third larger.
        if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
        deflating_ = true;
        entries_.back().crc = crc32(0L, Z_NULL, 0);
    }

    void Write(std::string_view data) {
        Entry& entry = entries_.back();
        entry.size += data.size();
        for (std::size_t at = 0; at < data.size();) {
            const std::size_t piece = std::min<std::size_t>(data.size() - at, 1u << 30);
            entry.crc = crc32(entry.crc, reinterpret_cast<const Bytef*>(data.data() + at), static_cast<uInt>(piece));
            Deflate(data.substr(at, piece), Z_NO_FLUSH);
            at += piece;
        }
    }

    void EndDeflated() {
        Deflate({}, Z_FINISH);
        deflateEnd(&stream_);
        deflating_ = false;
        Entry& entry = entries_.back();
        entry.packed = out_.size() - entry.dataOffset;
        End();
    }

    std::string Finish() {
        const std::size_t central = out_.size();
        for (const Entry& entry : entries_) {
            Put32(out_, kCentralHeader);
            Put16(out_, kVersion);
            Put16(out_, kVersion);
            Put16(out_, kUtf8Names);
            Put16(out_, entry.method);
            Put16(out_, 0);
            Put16(out_, kDosDate);
            Put32(out_, entry.crc);
            Put32(out_, Checked(entry.packed));
            Put32(out_, Checked(entry.size));
            Put16(out_, static_cast<std::uint16_t>(entry.name.size()));
            Put16(out_, 0);  // extra field
            Put16(out_, 0);  // comment
            Put16(out_, 0);  // disk
            Put16(out_, 0);  // internal attributes
            Put32(out_, 0);  // external attributes
            Put32(out_, Checked(entry.headerOffset));
            out_ += entry.name;
        }
        const std::size_t centralSize = out_.size() - central;
        Put32(out_, kEnd);
        Put16(out_, 0);
        Put16(out_, 0);
        Put16(out_, static_cast<std::uint16_t>(entries_.size()));
        Put16(out_, static_cast<std::uint16_t>(entries_.size()));
        Put32(out_, Checked(centralSize));
        Put32(out_, Checked(central));
        Put16(out_, 0);
        Checked(out_.size());
        return std::move(out_);
    }

private:
    struct Entry {
        std::string name;
        std::uint16_t method;
        std::size_t headerOffset, dataOffset;
        std::uint32_t crc = 0;
        std::uint64_t size = 0, packed = 0;
    };

    Entry& Begin(std::string_view name, std::uint16_t method) {
        Entry entry{std::string(name), method, out_.size(), 0};
        Put32(out_, kLocalHeader);
        Put16(out_, kVersion);
        Put16(out_, kUtf8Names);
        Put16(out_, method);
        Put16(out_, 0);
        Put16(out_, kDosDate);
        Put32(out_, 0);  // the CRC and the sizes, put in once known
        Put32(out_, 0);
        Put32(out_, 0);
        Put16(out_, static_cast<std::uint16_t>(name.size()));
        Put16(out_, 0);
        out_ += name;
        entry.dataOffset = out_.size();
        entries_.push_back(std::move(entry));
        return entries_.back();
    }

    void End() {
        const Entry& entry = entries_.back();
        Patch32(out_, entry.headerOffset + 14, entry.crc);
        Patch32(out_, entry.headerOffset + 18, Checked(entry.packed));
        Patch32(out_, entry.headerOffset + 22, Checked(entry.size));
        Checked(out_.size());
    }

    void Deflate(std::string_view data, int flush) {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream_.avail_in = static_cast<uInt>(data.size());
        char buffer[64 * 1024];
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            const int result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR) throw std::bad_alloc();
            out_.append(buffer, sizeof buffer - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && stream_.avail_in > 0));
        if (out_.size() >= kLargest) throw ZipTooLarge{};
    }

    std::string out_;
    std::vector<Entry> entries_;
    z_stream stream_{};
    bool deflating_ = false;
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}
ZipWriter::~ZipWriter() = default;
void ZipWriter::AddStored(std::string_view name, std::string_view data) { impl_->AddStored(name, data); }
void ZipWriter::BeginDeflated(std::string_view name) { impl_->BeginDeflated(name); }
void ZipWriter::Write(std::string_view data) { impl_->Write(data); }
void ZipWriter::EndDeflated() { impl_->EndDeflated(); }
std::string ZipWriter::Finish() { return impl_->Finish(); }

}  // namespace report
