#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Saving a file whole: every save and export of the program goes through
// here, so that each keeps the previous file until the new one is complete
// and says in Portuguese why it failed. No Qt.
namespace files {

// A save that could not be made; what() says why, for the user
// ("Não foi possível salvar ...: permissão negada").
class FileSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the content to the file as editors save: into a new file of a name
// no one else uses, in the same folder, then put in the target's place, so a
// failed save leaves the previous file whole. A link is followed to the file
// it names; the file keeps its permissions (and its other hard links, which
// are written in place once the content is safely on disk); a read-only file
// is refused.
void SaveFileContent(const std::string& utf8Path, std::string_view content);

}  // namespace files
