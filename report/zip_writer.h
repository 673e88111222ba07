#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A ZIP archive made in memory, as OpenDocument files are: entries stored or
// deflated (a deflated one written piece by piece, so its whole text never
// needs to be held), UTF-8 names, no ZIP64: an archive or an entry of 4 GB
// or more throws ZipTooLarge. No Qt.
namespace report {

struct ZipTooLarge {};

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // An entry whose bytes are kept as they are (an ODF file's "mimetype").
    void AddStored(std::string_view name, std::string_view data);

    // A deflated entry: begun, written in pieces, ended.
    void BeginDeflated(std::string_view name);
    void Write(std::string_view data);
    void EndDeflated();

    // The archive; the writer is spent.
    std::string Finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report
