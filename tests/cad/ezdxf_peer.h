#pragma once

#include <string>

// ezdxf, an independent reader and writer of DXF, run through Debian's
// Python: on Linux only, since a Windows test under Wine cannot start it.
namespace cad::testing_support {

#ifdef EZDXF_PEER
inline constexpr bool kEzdxfAvailable = true;
inline std::string EzdxfCommand(const std::string& arguments) {
    return "/usr/bin/python3 '" EZDXF_PEER "' " + arguments;
}
#else
inline constexpr bool kEzdxfAvailable = false;
inline std::string EzdxfCommand(const std::string&) { return {}; }
#endif

}  // namespace cad::testing_support
