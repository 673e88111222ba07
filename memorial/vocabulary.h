#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "geometry/extended.h"

// The words memorials are written with, as data: each list in the folded form
// of a Word token's key (lower-case ASCII, accents and hyphens dropped).
namespace memorial::vocabulary {

using WordList = std::span<const std::string_view>;

inline bool In(std::string_view key, WordList words) { return std::find(words.begin(), words.end(), key) != words.end(); }

// Words that name a vertex before its name: "vértice V-01", "marco 7".
inline constexpr std::string_view kVertexWords[] = {"vertice", "estaca", "ponto", "marco", "piquete"};

// Words after which a vertex is where a leg ends.
inline constexpr std::string_view kToVerbs[] = {
    "ate",       "atingir",  "atingindo", "alcancar", "alcancando", "encontrar", "encontrando", "chegase",
    "chegando",  "chegar",   "retornase", "retornando", "retorna",  "voltando",  "voltase",     "temse",
    "localizase", "marcase",   "encontrase"};

// Words that say the legs of their sentence tie a reference mark to points
// around it ("ficando assim o RND amarrado a estes dois pontos"): no sides.
inline constexpr std::string_view kTieWords[] = {"amarrado", "amarrada", "amarracao", "amarracoes", "amarrando",
                                                 "amarrar"};

// Words before the vertex a leg leaves.
inline constexpr std::string_view kFromWords[] = {
    "da",     "do",     "partindo", "partindose", "partese",  "parte",     "iniciase", "inicia", "iniciando",
    "inicio", "comeca", "comecase", "comecando",  "deste",    "desse",     "dai",      "dali"};

// Words that leave the vertex just reached: the next leg starts.
inline constexpr std::string_view kLeavingWords[] = {"deste", "desse", "dai", "dali", "daquele", "daqui"};

// Other verbs of going, after which a leaving word starts a leg ("daí sobe").
inline constexpr std::string_view kOtherGoingVerbs[] = {"sobe", "desce", "vai", "seguiu", "seguiuse", "ruma",
                                                        "rumando", "atravessa", "cruza", "parte", "partindo"};

// Verbs of going along a leg.
inline constexpr std::string_view kGoingVerbs[] = {"segue",      "seguese",   "seguem",   "seguindo", "prossegue",
                                                   "prosseguindo", "continua", "continuando"};

inline constexpr std::string_view kNeighbourVerbs[] = {"confrontando", "confronta", "confrontase", "limitando",
                                                       "limitandose",  "limita",    "limitase",    "divisando",
                                                       "divisa",       "divisase"};

// Verbs of a turn: a deflection follows ("deflete à direita 62°").
inline constexpr std::string_view kTurnVerbs[] = {"deflete",  "defletindo", "deflexiona", "deflexionando", "volve",
                                                  "volvendo", "vira",       "virando",    "dobra",         "dobrando",
                                                  "inflete",  "infletindo", "gira",       "girando"};

// Words that may stand between a direction's key word and its angle.
inline constexpr std::string_view kAngleFiller[] = {
    "de",        "do",       "da",        "verdadeiro", "verdadeiros", "verdadeira", "plano",    "planos",
    "magnetico", "magneticos", "geodesico", "geodesicos", "geografico", "um",        "uma",      "com",
    "igual",     "a",        "e",         "o",          "para",        "distancia",  "distancias", "calculado",
    "medido",    "angulo",   "valor"};

// Words of a curve: what they describe is no straight leg.
inline constexpr std::string_view kCurveWords[] = {"curva",           "curvas",   "arco",        "raio",
                                                   "desenvolvimento", "circular", "concordancia"};

// Words of a natural or built boundary followed without measures.
inline constexpr std::string_view kNaturalWords[] = {
    "margem",   "margens",     "corrego",     "rio",         "ribeirao", "riacho",   "sanga",    "sinuosidade",
    "sinuosidades", "acompanhando", "acompanha", "percorrendo", "percorre", "cerca",  "talvegue", "leito",
    "curso",    "estrada",     "rodovia",     "caminho",     "valo",     "vala",     "arroio",   "lajeado",
    "igarape",  "jusante",     "montante",    "acima",       "abaixo",   "espigao",  "cumeada",  "divisor",
    "aguas",    "cabeceira",   "barra",       "foz"};

// Words that end a neighbour's name: the next piece of the leg begins.
inline constexpr std::string_view kNeighbourEnders[] = {
    "azimute",  "azimutes",   "rumo",     "rumos",    "deflexao",  "deflexoes",   "distancia", "distancias",
    "extensao", "medindo",    "deste",    "desse",    "dai",       "dali",        "partindo",  "partindose",
    "totalizando", "encerrando", "perfazendo", "perimetro", "confrontante", "somando"};

// What a neighbour is not, though a neighbour verb leads to it
// ("confrontando com os seguintes azimutes").
inline constexpr std::string_view kNoNeighbour[] = {"seguinte", "seguintes", "respectivo", "respectivos",
                                                    "respectiva", "respectivas"};

// Abbreviations whose full stop ends no sentence: "Av. Brasil", "Sr. José".
inline constexpr std::string_view kAbbreviations[] = {
    "sr",  "sra", "srs", "dr",  "dra", "av",  "rod",  "al",  "pc",  "pca", "tv",   "trav", "est", "estr",
    "faz", "sto", "sta", "nro", "lt",  "qd",  "qdr",  "cia", "prof", "eng", "gal", "cel",  "cap", "ten",
    "sgt", "pe",  "mal", "jd",  "vl",  "pq",  "res",  "cond", "km", "ap",  "apto", "bl",  "fl",  "fls",
    "mat", "reg", "art", "deg", "az",  "azim", "min", "seg", "aprox", "obs", "dir", "esq", "gr", "wgr"};

// Units of length and their metres; an old unit asks the user to verify
// the conversion.
struct LengthUnit {
    std::string_view key;
    geometry::Extended metres;
    bool old = false;
};
inline constexpr LengthUnit kLengthUnits[] = {
    {"m", 1},           {"metros", 1},          {"metro", 1},          {"mts", 1},     {"mt", 1},
    {"mtrs", 1},        {"km", 1000},           {"kms", 1000},         {"quilometro", 1000},
    {"quilometros", 1000}, {"cm", 0.01L},       {"centimetro", 0.01L}, {"centimetros", 0.01L},
    {"braca", 2.2L, true}, {"bracas", 2.2L, true}};

// Words of lengths that are no leg's: a strip's width, the distance of a
// vertex from a landmark, the elevation; the number that follows them is
// passed over.
inline constexpr std::string_view kWidthWords[] = {"largura", "faixa", "larg"};
inline constexpr std::string_view kOffsetWords[] = {"distante", "distantes", "distando", "dista", "distam", "afastado", "afastada",
                                                    "afastados", "afastadas"};
inline constexpr std::string_view kSituatedWords[] = {"localizado", "localizada", "situado", "situada",
                                                      "cravado", "cravada", "implantado", "implantada"};
inline constexpr std::string_view kElevationWords[] = {"cota", "altitude", "elevacao", "altura"};

// Words before a total of the perimeter ("somando este perímetro 3.417,55 m").
inline constexpr std::string_view kFigureFiller[] = {"de", "total", "igual", "a", "e", "mede", "medindo", "com",
                                                     "um", "o", "este", "esse", "desta", "deste", "do", "da"};

// Hemisphere words after a latitude or longitude.
inline constexpr std::string_view kLatitudeWords[] = {"sul", "norte"};
inline constexpr std::string_view kLongitudeWords[] = {"oeste", "leste", "wgr", "gr", "egr"};

}  // namespace memorial::vocabulary
