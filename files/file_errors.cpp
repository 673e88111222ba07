#include "files/file_errors.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace files {

std::string ErrorReason(int error) {
    switch (error) {
        case ENOSPC: return "disco cheio";
#ifdef EDQUOT
        case EDQUOT: return "cota de disco esgotada";
#endif
        case EACCES:
        case EPERM: return "permissão negada";
        case EROFS: return "o disco é somente leitura";
        case ENOENT:
        case ENOTDIR: return "a pasta não existe";
        case EISDIR: return "é uma pasta";
        case ENAMETOOLONG: return "nome longo demais";
        case EIO: return "erro de leitura ou gravação no disco";
        case EFBIG: return "o arquivo passa do tamanho que o disco aceita";
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return "o arquivo está em uso";
        case EMFILE:
        case ENFILE: return "há arquivos abertos demais";
#ifdef ELOOP
        case ELOOP: return "os atalhos formam um ciclo";
#endif
        case ENOMEM: return "memória insuficiente";
        case EXDEV: return "o arquivo e a pasta estão em discos diferentes";
        default: return "erro " + std::to_string(error) + " do sistema";
    }
}

#ifdef _WIN32
std::string WindowsErrorReason(unsigned long error) {
    switch (error) {
        case ERROR_ACCESS_DENIED: return "permissão negada";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "o arquivo está aberto em outro programa";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "disco cheio";
        case ERROR_WRITE_PROTECT: return "o disco é somente leitura";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND: return "a pasta não existe";
        default: return "erro " + std::to_string(error) + " do sistema";
    }
}
#endif

}  // namespace files
