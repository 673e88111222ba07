#include "memorial/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace memorial::zip {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kDirectorySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncryptedFlag = 1;

// Little-endian integers at `at`, which the caller has checked fit.
std::uint16_t U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(U16(bytes, at)) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

bool Fits(std::string_view bytes, std::uint64_t at, std::uint64_t size) { return at <= bytes.size() && size <= bytes.size() - at; }

std::string Megabytes(std::size_t bytes) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, bytes / (1024 * 1024)).ptr;
    return std::string(digits, end) + " MB";
}

struct EntryRecord {
    std::uint16_t flags = 0, method = 0;
    std::uint32_t crc = 0, compressedSize = 0, size = 0, localOffset = 0;
};

// The central directory's record of `name`.
std::optional<EntryRecord> FindEntry(std::string_view archive, std::string_view name, std::string* reason) {
    if (archive.size() < kEndSize) {
        *reason = "não é um arquivo ZIP";
        return std::nullopt;
    }
    // The end record is the last thing in the archive but for its comment.
    std::optional<std::size_t> end;
    const std::size_t lowest = archive.size() - kEndSize > kLongestComment ? archive.size() - kEndSize - kLongestComment : 0;
    for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
        if (U32(archive, at) == kEndSignature && Fits(archive, at + kEndSize, U16(archive, at + 20))) {
            end = at;
            break;
        }
    }
    if (!end) {
        *reason = "não é um arquivo ZIP (falta o diretório central)";
        return std::nullopt;
    }
    const std::uint16_t disk = U16(archive, *end + 4), directoryDisk = U16(archive, *end + 6);
    const std::uint16_t count = U16(archive, *end + 10);
    const std::uint32_t directorySize = U32(archive, *end + 12), directoryOffset = U32(archive, *end + 16);
    if (disk != 0 || directoryDisk != 0 || count == 0xFFFF || directoryOffset == 0xFFFFFFFF) {
        *reason = "ZIP em vários volumes ou ZIP64, que não são lidos";
        return std::nullopt;
    }
    if (std::uint64_t{directoryOffset} + directorySize > *end) {
        *reason = "o diretório central do ZIP está fora do arquivo";
        return std::nullopt;
    }
    const std::string_view directory = archive.substr(directoryOffset, directorySize);
    std::size_t at = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!Fits(directory, at, kDirectoryEntrySize) || U32(directory, at) != kDirectorySignature) break;
        const std::size_t nameLength = U16(directory, at + 28);
        const std::size_t recordSize =
            kDirectoryEntrySize + nameLength + U16(directory, at + 30) + U16(directory, at + 32);
        if (!Fits(directory, at, recordSize)) break;
        if (directory.substr(at + kDirectoryEntrySize, nameLength) == name) {
            return EntryRecord{.flags = U16(directory, at + 8),
                               .method = U16(directory, at + 10),
                               .crc = U32(directory, at + 16),
                               .compressedSize = U32(directory, at + 20),
                               .size = U32(directory, at + 24),
                               .localOffset = U32(directory, at + 42)};
        }
        at += recordSize;
    }
    *reason = "não há " + std::string(name) + " no arquivo";
    return std::nullopt;
}

// Raw deflate (no zlib header), at most `largest` bytes out.
std::optional<std::string> Inflate(std::string_view data, std::size_t largest, std::string_view name,
                                   std::string* reason) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        *reason = "sem memória para descomprimir " + std::string(name);
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    int status = Z_OK;
    // One byte of room past `largest` tells an entry that is too big from one
    // that is exactly that size.
    while (status == Z_OK) {
        if (out.size() > largest) break;
        const std::size_t produced = out.size();
        out.resize(std::min(std::max<std::size_t>(produced * 2, 64 * 1024), largest + 1));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_out > 0) break;  // out of input before the stream's end
        if (status == Z_BUF_ERROR) status = Z_OK;
    }
    inflateEnd(&stream);
    if (out.size() > largest) {
        *reason = std::string(name) + " passa de " + Megabytes(largest);
        return std::nullopt;
    }
    if (status == Z_STREAM_END) return out;
    *reason = status == Z_OK || status == Z_BUF_ERROR ? "os dados de " + std::string(name) + " estão truncados"
                                                      : "os dados de " + std::string(name) + " estão corrompidos";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> EntryBytes(std::string_view archive, std::string_view name, std::size_t largest,
                                      std::string* reason) {
    const std::optional<EntryRecord> entry = FindEntry(archive, name, reason);
    if (!entry) return std::nullopt;
    const std::string quoted(name);
    if (entry->flags & kEncryptedFlag) {
        *reason = quoted + " está cifrado";
        return std::nullopt;
    }
    if (entry->method != kStored && entry->method != kDeflated) {
        *reason = quoted + " está comprimido de um modo que não é lido";
        return std::nullopt;
    }
    if (entry->size > largest) {
        *reason = quoted + " passa de " + Megabytes(largest);
        return std::nullopt;
    }
    // The local header repeats the name and has an extra field of its own:
    // the data starts after both.
    if (!Fits(archive, entry->localOffset, kLocalHeaderSize) || U32(archive, entry->localOffset) != kLocalSignature) {
        *reason = "o registro de " + quoted + " está fora do arquivo";
        return std::nullopt;
    }
    const std::uint64_t start =
        std::uint64_t{entry->localOffset} + kLocalHeaderSize + U16(archive, entry->localOffset + 26) +
        U16(archive, entry->localOffset + 28);
    if (!Fits(archive, start, entry->compressedSize)) {
        *reason = "os dados de " + quoted + " estão truncados";
        return std::nullopt;
    }
    const std::string_view data = archive.substr(start, entry->compressedSize);
    std::optional<std::string> bytes;
    if (entry->method == kStored) {
        if (entry->compressedSize == entry->size) bytes = std::string(data);
    } else {
        bytes = Inflate(data, largest, name, reason);
        if (!bytes) return std::nullopt;
    }
    if (!bytes || bytes->size() != entry->size ||
        crc32(0, reinterpret_cast<const Bytef*>(bytes->data()), static_cast<uInt>(bytes->size())) != entry->crc) {
        *reason = "os dados de " + quoted + " estão corrompidos";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace memorial::zip
