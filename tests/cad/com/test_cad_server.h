#pragma once

// What the COM tests and the test automation server agree on.
namespace cad::testing_support {

// The server's control object: registers CAD stand-ins, injects faults and
// reports what reached it.
inline constexpr char kControlProgId[] = "Quorvel.TesteServidor";

// The title of the server's window and the Caption of its CAD stand-ins.
inline constexpr char kServerCaption[] = "Quorvel CAD de Teste";

}  // namespace cad::testing_support
