#pragma once

#include <cstdint>

// The version record embedded in an executable: a section of its own that
// FileVersionText finds without running the program.
inline constexpr char kVersionSection[] = ".quorvel_version";
inline constexpr char kVersionMagic[8] = {'Q', 'V', 'E', 'R', 'S', 'I', 'O', 'N'};

struct VersionRecord {
    char magic[8];
    std::uint16_t fileVersion[4];
    std::uint16_t productVersion[4];
};

// Defines the record of the executable being linked.
#define QUORVEL_VERSION_RECORD(a, b, c, d, pa, pb, pc, pd)                                         \
    extern "C" __attribute__((section(".quorvel_version"), used)) const VersionRecord              \
        quorvel_version_record = {{'Q', 'V', 'E', 'R', 'S', 'I', 'O', 'N'}, {a, b, c, d}, {pa, pb, pc, pd}}
