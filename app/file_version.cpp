#include "app/file_version.h"

#include <vector>

namespace {

std::string DottedVersion(const unsigned (&parts)[4]) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += '.';
        text += std::to_string(parts[i]);
    }
    return text;
}

}  // namespace

#ifdef _WIN32

#include <windows.h>

#include "text/utf8_path.h"

// The fixed file version of the executable's version resource.
std::optional<std::string> FileVersionText(const std::string& path) {
    const std::wstring file = text_encoding::Utf8Path(path).wstring();  // any name, not only the code page's
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<char> information(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, information.data())) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(information.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    const unsigned parts[4] = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                               HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
    return DottedVersion(parts);
}

#else

#include <elf.h>

#include <cstring>
#include <fstream>

#include "app/version_record.h"

namespace {

// Reads `size` bytes at `offset`; false when the file is shorter.
bool ReadAt(std::ifstream& file, std::uint64_t offset, void* out, std::size_t size) {
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(file.gcount()) == size;
}

std::optional<VersionRecord> ReadVersionRecord(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;

    Elf64_Ehdr header;
    if (!ReadAt(file, 0, &header, sizeof header)) return std::nullopt;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) {
        return std::nullopt;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(file, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return std::nullopt;

    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_size > (1u << 20)) return std::nullopt;
    std::vector<char> nameTable(names.sh_size + 1, '\0');
    if (!ReadAt(file, names.sh_offset, nameTable.data(), names.sh_size)) return std::nullopt;

    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size || section.sh_type == SHT_NOBITS) continue;
        if (std::strcmp(nameTable.data() + section.sh_name, kVersionSection) != 0) continue;
        VersionRecord record;
        if (section.sh_size < sizeof record || !ReadAt(file, section.sh_offset, &record, sizeof record)) break;
        if (std::memcmp(record.magic, kVersionMagic, sizeof kVersionMagic) != 0) break;
        return record;
    }
    return std::nullopt;
}

}  // namespace

// The file version of the version record the build put in its own section.
std::optional<std::string> FileVersionText(const std::string& path) {
    const std::optional<VersionRecord> record = ReadVersionRecord(path);
    if (!record) return std::nullopt;
    const unsigned parts[4] = {record->fileVersion[0], record->fileVersion[1], record->fileVersion[2],
                               record->fileVersion[3]};
    return DottedVersion(parts);
}

#endif
