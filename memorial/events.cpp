#include "memorial/events.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "memorial/numbers.h"
#include "text/ascii.h"

namespace memorial {

namespace {

using geometry::Quadrant;
using geometry::Side;
using Words = std::initializer_list<std::string_view>;

bool In(std::string_view key, Words words) { return std::find(words.begin(), words.end(), key) != words.end(); }

Reason IllegibleAngle(DirectionKind kind) {
    return kind == DirectionKind::Deflection ? Reason::DeflectionOver360 : Reason::DegreesIllegible;
}

bool IsVertexKeyword(std::string_view key) { return In(key, {"vertice", "estaca", "ponto", "marco", "piquete"}); }

// Words after which a vertex is where a leg ends.
bool IsToVerb(std::string_view key) {
    return In(key, {"ate", "atingir", "atingindo", "alcancar", "alcancando", "encontrar", "encontrando", "chegase",
                    "chegando", "chegar", "retornase", "retornando", "retorna", "voltando", "voltase"});
}

bool IsFromWord(std::string_view key) {
    return In(key, {"da", "do", "partindo", "partindose", "partese", "parte", "iniciase", "inicia", "iniciando",
                    "inicio", "comeca", "comecase", "comecando", "deste", "desse", "dai", "dali"});
}

bool IsLegStartVerb(std::string_view key) {
    return In(key, {"segue", "seguese", "seguindo", "prossegue", "prosseguindo", "continua", "continuando"});
}

bool IsNeighbourVerb(std::string_view key) {
    return In(key, {"confrontando", "confronta", "confrontase", "limitando", "limitandose", "limita", "limitase",
                    "divisando", "divisa", "divisase"});
}

// Words that end a neighbour's name: the next piece of the leg begins.
bool EndsNeighbourName(std::string_view key) {
    return IsToVerb(key) || IsLegStartVerb(key) || IsNeighbourVerb(key) ||
           In(key, {"azimute", "azimutes", "rumo", "rumos", "deflexao", "deflexoes", "distancia", "distancias",
                    "extensao", "medindo", "deste", "desse", "dai", "dali", "partindo", "partindose", "totalizando",
                    "encerrando", "perfazendo", "perimetro", "confrontante"});
}

// Abbreviations whose full stop ends no sentence: "Av. Brasil", "Sr. José".
bool IsAbbreviation(std::string_view key) {
    return In(key, {"sr", "sra", "srs", "dr", "dra", "av", "rod", "al", "pc", "pca", "tv", "trav", "est", "estr",
                    "faz", "sto", "sta", "nro", "lt", "qd", "qdr", "cia", "prof", "eng", "gal", "cel", "cap", "ten",
                    "sgt", "pe", "mal", "jd", "vl", "pq", "res", "cond", "km", "ap", "apto", "bl", "fl", "fls",
                    "mat", "reg", "art", "deg", "az", "azim", "min", "seg", "aprox", "obs", "dir", "esq"});
}

enum class AreaUnit { SquareMetres, Hectares, Ares, Centiares };

Extended SquareMetresOf(AreaUnit unit) {
    switch (unit) {
        case AreaUnit::Hectares: return 10000;
        case AreaUnit::Ares: return 100;
        case AreaUnit::SquareMetres: case AreaUnit::Centiares: break;
    }
    return 1;
}

struct Angle {
    std::optional<Reason> problem;  // the part that cannot be read
    Extended degrees = 0;
    size_t end = 0;  // the token after it
};

struct Quantity {
    std::optional<Extended> value;
    AreaUnit unit = AreaUnit::SquareMetres;
    bool unitInFull = false;  // "ares", not "a"
    size_t end = 0;
};

struct AxisValue {
    bool north = false;
    std::optional<Extended> value;
    size_t end = 0;
};

class Recogniser {
public:
    Recogniser(std::string_view text, const std::vector<Token>& tokens) : text_(text), tokens_(tokens) {}

    std::vector<Event> Run() {
        for (size_t i = 0; i < tokens_.size();) i = Step(i);
        return std::move(events_);
    }

private:
    // --- Tokens ---

    bool Is(size_t i, TokenKind kind) const { return i < tokens_.size() && tokens_[i].kind == kind; }
    bool IsWord(size_t i, Words words) const { return Is(i, TokenKind::Word) && In(tokens_[i].key, words); }
    bool IsMark(size_t i, Words marks) const { return Is(i, TokenKind::Punct) && In(tokens_[i].key, marks); }
    const std::string& Key(size_t i) const { return tokens_[i].key; }
    // A single capital letter: an axis or a bearing's letter.
    bool IsCapitalLetter(size_t i, Words letters) const {
        return IsWord(i, letters) && tokens_[i].capital && Key(i).size() == 1;
    }
    bool IsPlainA(size_t i) const { return IsWord(i, {"a"}) && !tokens_[i].accented; }

    // The first token that starts at or after byte `at`, from token i on.
    size_t TokenFrom(size_t i, size_t at) const {
        while (i < tokens_.size() && tokens_[i].begin < at) ++i;
        return i;
    }

    Event& Emit(EventKind kind, size_t first, size_t end) {
        Event event;
        event.kind = kind;
        event.span = {tokens_[first].begin, tokens_[end - 1].end};
        event.valueSpan = event.span;
        events_.push_back(std::move(event));
        return events_.back();
    }

    // A full stop after anything but an abbreviation or an initial ("J.
    // Silva"); after those too when a sentence of the memorial plainly starts
    // next ("Rua A. Área de ...", "Quadra B. Do vértice ...").
    bool IsSentenceEnd(size_t i) const {
        if (!IsMark(i, {"."})) return false;
        if (i == 0 || !Is(i - 1, TokenKind::Word)) return true;
        const Token& before = tokens_[i - 1];
        if (!IsAbbreviation(before.key) && !(before.key.size() == 1 && before.capital)) return true;
        return Is(i + 1, TokenKind::Word) && tokens_[i + 1].capital &&
               (IsFromWord(Key(i + 1)) || IsLegStartVerb(Key(i + 1)) ||
                In(Key(i + 1), {"area", "perimetro", "o", "a", "os", "as", "totalizando", "encerrando", "perfazendo",
                                "todos", "todas"}));
    }

    // --- Angles ---

    std::optional<size_t> MarkAfter(size_t i, TokenKind mark, Words words) const {
        if (Is(i, mark)) return i + 1;
        if (!IsWord(i, words)) return std::nullopt;
        return IsMark(i + 1, {"."}) && tokens_[i + 1].glued ? i + 2 : i + 1;
    }

    // After a number: °, º, "o" written against it (87o41'), "deg.", "graus".
    std::optional<size_t> DegreeMarkAfter(size_t i) const {
        if (IsWord(i, {"o"}) && tokens_[i].glued && Is(i - 1, TokenKind::Number)) return i + 1;
        return MarkAfter(i, TokenKind::Degree, {"deg", "grau", "graus"});
    }
    std::optional<size_t> MinuteMarkAfter(size_t i) const {
        return MarkAfter(i, TokenKind::Minute, {"min", "minuto", "minutos"});
    }
    std::optional<size_t> SecondMarkAfter(size_t i) const {
        return MarkAfter(i, TokenKind::Second, {"seg", "segundo", "segundos"});
    }

    // Seconds whose mark was lost: at most two whole digits, and nothing after
    // them that makes them another number.
    bool SecondsWithoutMark(size_t i) const {
        const std::string& key = Key(i);
        if (std::min(key.find_first_of(".,"), key.size()) > 2) return false;
        return !DistanceUnitAt(i + 1) && !DegreeMarkAfter(i + 1) && !Is(i + 1, TokenKind::Minute);
    }

    // Degrees, then minutes and seconds, each with its mark: 87º 41'06",
    // 165º 38' 54'', 87 deg. 41' 06", 45°31'07"; 45,5° alone. None when no
    // degree mark follows the number; not valid when minutes or seconds reach
    // 60 or a part before the last has decimals.
    std::optional<Angle> AngleAt(size_t i) const {
        if (!Is(i, TokenKind::Number)) return std::nullopt;
        const std::optional<size_t> afterDegrees = DegreeMarkAfter(i + 1);
        if (!afterDegrees) return std::nullopt;
        Angle angle;
        angle.end = *afterDegrees;
        const std::optional<Extended> degrees = ReadDecimal(Key(i));
        std::optional<Extended> minutes = 0, seconds = 0;
        bool hasMinutes = false, hasSeconds = false;
        size_t j = *afterDegrees;
        if (Is(j, TokenKind::Number)) {
            if (const std::optional<size_t> afterMinutes = MinuteMarkAfter(j + 1)) {
                hasMinutes = true;
                minutes = ReadDecimal(Key(j));
                angle.end = j = *afterMinutes;
                const std::optional<size_t> afterSeconds =
                    Is(j, TokenKind::Number) ? SecondMarkAfter(j + 1) : std::nullopt;
                if (afterSeconds || (Is(j, TokenKind::Number) && SecondsWithoutMark(j))) {
                    hasSeconds = true;
                    seconds = ReadDecimal(Key(j));
                    angle.end = afterSeconds.value_or(j + 1);
                }
            }
        }
        const auto whole = [this](size_t token) { return Key(token).find_first_of(".,") == std::string::npos; };
        if (!degrees || (hasMinutes && !whole(i))) {
            angle.problem = Reason::DegreesIllegible;
        } else if (!minutes || *minutes >= 60 || (hasSeconds && !whole(*afterDegrees))) {
            angle.problem = Reason::MinutesIllegible;
        } else if (!seconds || *seconds >= 60) {
            angle.problem = Reason::SecondsIllegible;
        } else {
            angle.degrees = *degrees + *minutes / 60 + *seconds / 3600;
        }
        return angle;
    }

    // "N" or "S" (or "norte", "sul") before a bearing's angle.
    std::optional<bool> LeadingNorth(size_t i) const {
        const bool letter = IsCapitalLetter(i, {"n", "s"}) || IsWord(i, {"norte", "sul"});
        if (!letter || !AngleAt(i + 1)) return std::nullopt;
        return Key(i) == "n" || Key(i) == "norte";
    }

    // The quadrant after a bearing's angle: "NE", "SO", "SW"..., "nordeste";
    // after a leading N or S, the east or west letter ("E", "L", "W", "O").
    std::optional<Quadrant> QuadrantAt(size_t i, std::optional<bool> leadingNorth) const {
        if (!Is(i, TokenKind::Word)) return std::nullopt;
        const std::string& key = Key(i);
        std::optional<bool> north, east;
        if (leadingNorth) {
            north = leadingNorth;
            if (IsCapitalLetter(i, {"e", "l"}) || IsWord(i, {"leste", "este"})) east = true;
            if (IsCapitalLetter(i, {"w", "o"}) || IsWord(i, {"oeste"})) east = false;
        } else if ((tokens_[i].allCapitals && key.size() == 2) ||
                   IsWord(i, {"nordeste", "sudeste", "sudoeste", "noroeste"})) {
            if (key == "ne" || key == "nordeste") north = true, east = true;
            if (key == "se" || key == "sudeste") north = false, east = true;
            if (key == "so" || key == "sw" || key == "sudoeste") north = false, east = false;
            if (key == "no" || key == "nw" || key == "noroeste") north = true, east = false;
        }
        if (!north || !east) return std::nullopt;
        if (*north) return *east ? Quadrant::NorthEast : Quadrant::NorthWest;
        return *east ? Quadrant::SouthEast : Quadrant::SouthWest;
    }

    std::optional<Side> SideAt(size_t i) const {
        if (IsWord(i, {"direita", "dir"})) return Side::Right;
        if (IsWord(i, {"esquerda", "esq"})) return Side::Left;
        return std::nullopt;
    }

    // A deflection's side after its angle: "à direita", "para a esquerda".
    std::optional<std::pair<Side, size_t>> SideAfter(size_t i) const {
        for (size_t j = i; j < i + 3; ++j) {
            if (const std::optional<Side> side = SideAt(j)) return std::make_pair(*side, j + 1);
            if (!IsWord(j, {"a", "para"})) break;
        }
        return std::nullopt;
    }

    bool StartsDirectionValue(size_t i, DirectionKind kind) const {
        return AngleAt(i) || (kind == DirectionKind::Bearing && LeadingNorth(i));
    }

    // A bearing's quadrant or a deflection's side written before the angle.
    struct Before {
        std::optional<Quadrant> quadrant;
        std::optional<Side> side;
    };

    // The direction whose value starts at token i (a bearing's leading letter
    // or the angle); the event spans from token `first`, its value from
    // `valueFirst`. Returns the token after it.
    size_t DirectionValue(size_t first, size_t valueFirst, size_t i, DirectionKind kind, Before before) {
        const std::optional<bool> leadingNorth = kind == DirectionKind::Bearing ? LeadingNorth(i) : std::nullopt;
        if (leadingNorth) ++i;
        const Angle angle = *AngleAt(i);
        size_t end = angle.end;
        Direction direction{kind, angle.degrees};
        std::optional<Reason> reason = angle.problem;
        if (kind == DirectionKind::Azimuth && angle.degrees > 360) reason = Reason::AzimuthOver360;
        if (kind == DirectionKind::Bearing) {
            if (before.quadrant) {
                direction.quadrant = *before.quadrant;
            } else if (const std::optional<Quadrant> quadrant = QuadrantAt(end, leadingNorth)) {
                direction.quadrant = *quadrant;
                ++end;
            } else if (!reason) {
                reason = Reason::BearingWithoutQuadrant;
            }
            if (angle.degrees > 90 && !reason) reason = Reason::BearingOver90;
        }
        if (kind == DirectionKind::Deflection) {
            std::optional<Side> side = before.side;
            if (!side) {
                if (const auto after = SideAfter(end)) {
                    side = after->first;
                    end = after->second;
                }
            }
            if (side) direction.side = *side;
            if (!side && !reason) reason = Reason::DeflectionWithoutSide;
            if (angle.degrees >= 360 && !reason) reason = Reason::DeflectionOver360;
        }
        Event& event = Emit(reason ? EventKind::DirectionProblem : EventKind::Direction, first, end);
        event.valueSpan = {tokens_[valueFirst].begin, event.span.end};
        event.direction = direction;
        if (reason) {
            event.reason = *reason;
            event.strong = true;
        }
        return end;
    }

    // "azimute verdadeiro de 87º 41'06"", "rumo N 45°30'15" E", "rumo NE
    // 45°30'15"", "deflexão à direita de 12°30'00"". A plural key word
    // ("azimutes e distâncias de") gives its kind to the angles of the list
    // that follows.
    size_t DirectionAt(size_t k, DirectionKind kind, bool plural) {
        size_t j = IsMark(k + 1, {"."}) && tokens_[k + 1].glued ? k + 2 : k + 1;
        Before before;
        std::optional<size_t> valueFirst;
        for (int looked = 0; looked < 6 && !StartsDirectionValue(j, kind); ++looked, ++j) {
            if (kind == DirectionKind::Deflection && SideAt(j)) {
                before.side = SideAt(j);
                valueFirst = j;
                continue;
            }
            if (kind == DirectionKind::Bearing && QuadrantAt(j, std::nullopt)) {
                before.quadrant = QuadrantAt(j, std::nullopt);
                valueFirst = j;
                continue;
            }
            const bool filler = IsWord(j, {"de", "do", "da", "verdadeiro", "verdadeiros", "verdadeira", "plano",
                                           "planos", "magnetico", "magneticos", "geodesico", "geodesicos",
                                           "geografico", "um", "uma", "com", "igual", "a", "e", "o", "para",
                                           "distancia", "distancias", "calculado", "medido"}) ||
                                IsMark(j, {":", "="}) || Is(j, TokenKind::Dash);
            if (!filler) break;
        }
        if (!StartsDirectionValue(j, kind)) {
            Emit(EventKind::DirectionProblem, k, k + 1).reason = Reason::DegreesIllegible;
            return k + 1;
        }
        if (plural) list_ = kind;
        return DirectionValue(k, valueFirst.value_or(j), j, kind, before);
    }

    // An angle of a list, its kind given by the list's key word.
    std::optional<size_t> ListDirectionAt(size_t i) {
        const DirectionKind kind = *list_;
        if (StartsDirectionValue(i, kind)) return DirectionValue(i, i, i, kind, {});
        if (kind != DirectionKind::Deflection || !SideAt(i)) return std::nullopt;
        const size_t j = IsWord(i + 1, {"de"}) ? i + 2 : i + 1;
        if (!AngleAt(j)) return std::nullopt;
        return DirectionValue(i, i, j, kind, {std::nullopt, SideAt(i)});
    }

    // --- Distances and areas ---

    bool IsSquared(size_t i) const {
        return Is(i, TokenKind::Squared) || (Is(i, TokenKind::Number) && Key(i) == "2" && tokens_[i].glued);
    }

    std::optional<size_t> AreaUnitAt(size_t i, AreaUnit& unit, bool& inFull) const {
        inFull = true;
        if (IsWord(i, {"m", "metros", "metro", "mts"})) {
            unit = AreaUnit::SquareMetres;
            if (IsSquared(i + 1) || IsWord(i + 1, {"quadrados", "quadrado"})) return i + 2;
            return std::nullopt;
        }
        if (IsWord(i, {"hectares", "hectare"}) || (IsWord(i, {"ha"}) && !tokens_[i].accented)) {
            unit = AreaUnit::Hectares;
            return i + 1;
        }
        if (IsWord(i, {"ares", "are"}) || IsPlainA(i)) {
            unit = AreaUnit::Ares;
            inFull = !IsPlainA(i);
            return i + 1;
        }
        if (IsWord(i, {"centiares", "centiare", "ca"})) {
            unit = AreaUnit::Centiares;
            return i + 1;
        }
        return std::nullopt;
    }

    // An area unit that stands alone: not the "a" of ares, which only a
    // chain after hectares has ("2 ha 35 a 12 ca").
    bool IsAreaUnit(size_t i) const {
        AreaUnit unit;
        bool inFull;
        return AreaUnitAt(i, unit, inFull).has_value() && inFull;
    }

    std::optional<size_t> DistanceUnitAt(size_t i) const {
        if (!IsWord(i, {"m", "metros", "metro", "mts", "mt", "mtrs"}) || IsSquared(i + 1) ||
            IsWord(i + 1, {"quadrados", "quadrado"})) {
            return std::nullopt;
        }
        return i + 1;
    }

    // Number words joined by "e" ("trinta e cinco", "dois mil e quinhentos"):
    // their value and the token after them.
    std::optional<std::pair<Extended, size_t>> NumberWordsAt(size_t i) const {
        Extended total = 0, group = 0;
        size_t j = i;
        for (; Is(j, TokenKind::Word); ++j) {
            const std::optional<int> word = NumberWordValue(Key(j));
            if (word && *word == 1000) {
                total += (group == 0 ? 1 : group) * 1000;
                group = 0;
            } else if (word) {
                group += *word;
            } else if (!(Key(j) == "e" && j > i && Is(j + 1, TokenKind::Word) && NumberWordValue(Key(j + 1)))) {
                break;
            }
        }
        if (j == i) return std::nullopt;
        return std::make_pair(total + group, j);
    }

    // A number, in figures or in words, and an area unit.
    std::optional<Quantity> QuantityAt(size_t i) const {
        Quantity quantity;
        size_t j = i + 1;
        if (Is(i, TokenKind::Number)) {
            quantity.value = ReadDecimal(Key(i));
        } else if (const auto words = NumberWordsAt(i)) {
            quantity.value = words->first;
            j = words->second;
        } else {
            return std::nullopt;
        }
        const std::optional<size_t> end = AreaUnitAt(j, quantity.unit, quantity.unitInFull);
        if (!end) return std::nullopt;
        quantity.end = *end;
        return quantity;
    }

    // "13.994,40 m2", "1,3994 ha", "2 ha 35 a 12 ca", "duas hectares, trinta e
    // cinco ares e doze centiares".
    std::optional<size_t> AreaAt(size_t i) {
        std::optional<Quantity> quantity = QuantityAt(i);
        if (!quantity || (quantity->unit == AreaUnit::Ares && !quantity->unitInFull)) return std::nullopt;
        bool legible = quantity->value.has_value();
        Extended total = quantity->value.value_or(0) * SquareMetresOf(quantity->unit);
        size_t end = quantity->end;
        for (AreaUnit next : {AreaUnit::Ares, AreaUnit::Centiares}) {
            if (quantity->unit != AreaUnit::Hectares && quantity->unit != AreaUnit::Ares) break;
            if (quantity->unit == next) continue;
            const size_t j = IsMark(end, {","}) || IsWord(end, {"e"}) ? end + 1 : end;
            const std::optional<Quantity> part = QuantityAt(j);
            if (!part || part->unit != next) continue;
            legible = legible && part->value.has_value();
            total += part->value.value_or(0) * SquareMetresOf(next);
            quantity = part;
            end = part->end;
        }
        if (legible) Emit(EventKind::Area, i, end).value = total;
        return end;
    }

    // Whether the number at i is run into a word or another number, directly
    // or through separators ("1O0,54", "1O,00", "M-104").
    bool RunIntoAWordOrNumber(size_t i) const {
        for (; i > 0 && tokens_[i].glued; --i) {
            if (Is(i - 1, TokenKind::Word) || Is(i - 1, TokenKind::Number)) return true;
            if (!IsMark(i - 1, {".", ","}) && !Is(i - 1, TokenKind::Dash)) break;
        }
        return false;
    }

    // A number and a unit of length ("110,54 m", "187,25m", "114,40 metros");
    // the unit may be left out after "distância de". A number run into a word
    // ("1O0,54 m") is illegible.
    std::optional<size_t> DistanceValue(size_t first, size_t i, bool unitNeeded) {
        if (!Is(i, TokenKind::Number) || DegreeMarkAfter(i + 1) || IsAreaUnit(i + 1)) return std::nullopt;
        const std::optional<size_t> unitEnd = DistanceUnitAt(i + 1);
        if (!unitEnd && unitNeeded) return std::nullopt;
        const size_t end = unitEnd.value_or(i + 1);
        const std::optional<Extended> value = RunIntoAWordOrNumber(i) ? std::nullopt : ReadDecimal(Key(i));
        Event& event = Emit(value ? EventKind::Distance : EventKind::DistanceProblem, first, end);
        event.valueSpan = {tokens_[i].begin, event.span.end};
        if (value) {
            event.value = *value;
        } else {
            event.reason = Reason::DistanceIllegible;
            event.strong = true;
        }
        return end;
    }

    size_t DistanceKeywordAt(size_t k) {
        size_t j = k + 1;
        for (int looked = 0; looked < 3; ++looked, ++j) {
            if (!IsWord(j, {"de", "da", "do", "igual", "a", "aproximada", "aproximadamente", "total"}) &&
                !IsMark(j, {":", "="})) {
                break;
            }
        }
        if (const std::optional<size_t> end = DistanceValue(k, j, false)) return *end;
        Event& event = Emit(EventKind::DistanceProblem, k, k + 1);
        event.reason = Reason::DistanceIllegible;
        return k + 1;
    }

    // The figure in metres a word like "perímetro" at `k` is followed by
    // ("de 1.234,56 m", "total: 1.234,56"): where its number is and its end.
    std::optional<std::pair<size_t, size_t>> LengthFigureAt(size_t k) {
        size_t j = k + 1;
        for (int looked = 0; looked < 4; ++looked, ++j) {
            const bool filler = IsWord(j, {"de", "total", "igual", "a", "e", "mede", "medindo", "com", "um"}) ||
                                IsMark(j, {":", "="});
            if (!filler) break;
        }
        if (!Is(j, TokenKind::Number) || DegreeMarkAfter(j + 1) || IsAreaUnit(j + 1)) return std::nullopt;
        return std::pair(j, DistanceUnitAt(j + 1).value_or(j + 1));
    }

    // "erro de fechamento de 0,0010 m": a figure about the description, no
    // leg of it; passed over.
    std::optional<size_t> MisclosureAt(size_t k) {
        if (const auto figure = LengthFigureAt(k)) return figure->second;
        return std::nullopt;
    }

    std::optional<size_t> PerimeterAt(size_t k) {
        const auto figure = LengthFigureAt(k);
        if (!figure) return std::nullopt;
        const auto [j, end] = *figure;
        const std::optional<Extended> value = ReadDecimal(Key(j));
        if (!value) return std::nullopt;
        Event& event = Emit(EventKind::Perimeter, k, end);
        event.valueSpan = {tokens_[j].begin, event.span.end};
        event.value = *value;
        return end;
    }

    // --- Coordinates ---

    // "N 7.749.936,42 m", "E=512.541,226", "Y: 7.928.943,952".
    std::optional<AxisValue> AxisAt(size_t i) const {
        if (!IsCapitalLetter(i, {"n", "e", "x", "y"})) return std::nullopt;
        size_t j = IsMark(i + 1, {"=", ":"}) ? i + 2 : i + 1;
        // A minus sign against the number: local plane coordinates west or
        // south of their origin.
        const bool negative =
            Is(j, TokenKind::Dash) && Is(j + 1, TokenKind::Number) && tokens_[j].end == tokens_[j + 1].begin;
        if (negative) ++j;
        if (!Is(j, TokenKind::Number) || DegreeMarkAfter(j + 1) || Is(j + 1, TokenKind::Minute)) return std::nullopt;
        AxisValue axis;
        axis.north = Key(i) == "n" || Key(i) == "y";
        axis.value = ReadDecimal(Key(j));
        if (negative && axis.value) axis.value = -*axis.value;
        axis.end = DistanceUnitAt(j + 1).value_or(j + 1);
        return axis;
    }

    // The axis after the first one, past "e", ";" or ",": of a pair only
    // when it is the other axis.
    std::optional<AxisValue> SecondAxis(const AxisValue& first) const {
        size_t j = first.end;
        for (int looked = 0; looked < 2 && !AxisAt(j); ++looked, ++j) {
            if (!IsMark(j, {";", ",", "/"}) && !IsWord(j, {"e"}) && !Is(j, TokenKind::Dash)) break;
        }
        return AxisAt(j);
    }

    bool StartsCoordinates(size_t i) const {
        const std::optional<AxisValue> first = AxisAt(i);
        if (!first) return false;
        const std::optional<AxisValue> second = SecondAxis(*first);
        return IsMark(i + 1, {"=", ":"}) || (second && second->north != first->north);
    }

    std::optional<size_t> CoordinatesAt(size_t i) {
        const std::optional<AxisValue> first = AxisAt(i);
        if (!first) return std::nullopt;
        const std::optional<AxisValue> second = SecondAxis(*first);
        const bool pair = second && second->north != first->north;
        const size_t end = pair ? second->end : first->end;
        if (pair && first->value && second->value) {
            Event& event = Emit(EventKind::Coordinates, i, end);
            event.coordinates.east = first->north ? *second->value : *first->value;
            event.coordinates.north = first->north ? *first->value : *second->value;
            event.coordinates.span = event.span;
            return end;
        }
        Event& event = Emit(EventKind::HalfCoordinates, i, end);
        event.reason = pair || !first->value ? Reason::CoordinateIllegible : Reason::CoordinatesIncomplete;
        event.strong = true;
        return end;
    }

    // --- Vertices ---

    Role RoleBefore(size_t k) const {
        for (size_t back = 1; back <= 4 && back <= k; ++back) {
            const size_t i = k - back;
            if (IsMark(i, {",", ";", ".", ":", "(", ")"})) break;
            if (!Is(i, TokenKind::Word)) continue;
            const std::string& key = Key(i);
            if (IsToVerb(key) || key == "ao" || key == "aos" || (key == "a" && tokens_[i].accented)) return Role::To;
            if (IsFromWord(key)) return Role::From;
        }
        return Role::Unknown;
    }

    // The name after a vertex key word, past "nº", "número", "denominado".
    std::optional<std::pair<WrittenName, size_t>> NameAfterKeyword(size_t k) const {
        size_t j = k + 1;
        for (int looked = 0; looked < 3; ++looked) {
            if (IsWord(j, {"n"}) && (Is(j + 1, TokenKind::Degree) || IsMark(j + 1, {"."}))) {
                j += 2;
            } else if (Is(j, TokenKind::Degree) ||
                       IsWord(j, {"nro", "numero", "denominado", "denominada", "chamado"})) {
                ++j;
            } else {
                break;
            }
        }
        if (j >= tokens_.size()) return std::nullopt;
        std::optional<WrittenName> name = NameAt(text_, tokens_[j].begin);
        if (!name) return std::nullopt;
        return std::make_pair(std::move(*name), j);
    }

    size_t EmitVertex(size_t first, size_t nameToken, const WrittenName& name, Role role) {
        Event& event = Emit(EventKind::Vertex, first, nameToken + 1);
        event.span.end = event.valueSpan.end = name.end;
        event.valueSpan.begin = tokens_[nameToken].begin;
        event.name = name.name;
        event.role = role;
        return TokenFrom(nameToken, name.end);
    }

    std::optional<size_t> VertexAt(size_t k) {
        const auto named = NameAfterKeyword(k);
        if (!named) return std::nullopt;
        return EmitVertex(k, named->second, named->first, RoleBefore(k));
    }

    // "ponto inicial", "ponto de partida", "início": the first vertex.
    std::optional<size_t> StartVertexPhraseAt(size_t i) const {
        if (IsWord(i, {"inicio"})) return i + 1;
        if (!Is(i, TokenKind::Word) || !IsVertexKeyword(Key(i))) return std::nullopt;
        if (IsWord(i + 1, {"inicial"})) return i + 2;
        if (IsWord(i + 1, {"de"}) && IsWord(i + 2, {"partida", "inicio"})) return i + 3;
        return std::nullopt;
    }

    // After "até", "chega-se", "retorna-se": "ao ponto inicial", or a name
    // without a key word ("até atingir o V-01"). A vertex key word is left to
    // VertexAt, which finds the verb before it.
    std::optional<size_t> ToTargetAt(size_t k) {
        size_t j = k + 1;
        bool feminine = false;
        for (int looked = 0; looked < 3; ++looked, ++j) {
            const bool article = IsWord(j, {"o", "ao", "no", "a", "na"});
            if (!article && !(Is(j, TokenKind::Word) && IsToVerb(Key(j)))) break;
            feminine = feminine || IsWord(j, {"a", "na"});
        }
        if (const std::optional<size_t> end = StartVertexPhraseAt(j)) {
            Event& event = Emit(EventKind::Vertex, k, *end);
            event.valueSpan = {tokens_[j].begin, event.span.end};
            event.role = Role::To;
            event.toStart = true;
            return end;
        }
        if (feminine || j >= tokens_.size() || (Is(j, TokenKind::Word) && IsVertexKeyword(Key(j)))) return std::nullopt;
        const std::optional<WrittenName> name = NameAt(text_, tokens_[j].begin);
        const bool letters = name && std::any_of(name->name.begin(), name->name.end(),
                                                 [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
        if (!letters || !std::any_of(name->name.begin(), name->name.end(), ascii::IsDigit)) return std::nullopt;
        return EmitVertex(k, j, *name, Role::To);
    }

    // --- Neighbours ---

    // "o mesmo", "a mesma" (and "confrontante" after it).
    std::optional<size_t> SameAt(size_t i) const {
        const bool article = IsWord(i, {"o", "a", "os", "as"}) && !tokens_[i].accented;
        if (!article || !IsWord(i + 1, {"mesmo", "mesma", "mesmos", "mesmas"})) return std::nullopt;
        return IsWord(i + 2, {"confrontante", "confrontantes"}) ? i + 3 : i + 2;
    }

    // A short aside in parentheses that belongs to a neighbour's name
    // ("Fulano (espólio)", "Estrada Velha (MG-223)"): the token after it. Not
    // a vertex's coordinates, nor one left open.
    std::optional<size_t> AsideAt(size_t i) const {
        if (!IsMark(i, {"("}) || AxisAt(i + 1)) return std::nullopt;
        for (size_t j = i + 1; j < tokens_.size() && j < i + 30 && !tokens_[j].paragraph; ++j) {
            if (IsMark(j, {")"})) return j + 1;
            if (IsMark(j, {"(", ";"})) break;
        }
        return std::nullopt;
    }

    bool EndsNeighbour(size_t i) const {
        const Token& t = tokens_[i];
        if (t.paragraph) return true;
        switch (t.kind) {
            case TokenKind::Punct:
                if (t.key == "," && CommaWithinName(i)) return false;
                return In(t.key, {",", ";", ":", "(", ")", "[", "]"}) || IsSentenceEnd(i);
            case TokenKind::Word:
                return EndsNeighbourName(t.key) || (IsVertexKeyword(t.key) && NameAfterKeyword(i)) ||
                       StartsCoordinates(i);
            case TokenKind::Number:
                return DistanceUnitAt(i + 1) || DegreeMarkAfter(i + 1) || IsAreaUnit(i + 1);
            default: break;
        }
        return false;
    }

    // A comma inside a neighbour's name ("Fazenda Boa Esperança, matrícula
    // 1.234, com azimute ..."): the words after it, a few at most, hold no
    // piece of a leg and reach another comma that the leg's direction follows.
    bool CommaWithinName(size_t comma) const {
        constexpr size_t kLookahead = 12;
        for (size_t j = comma + 1; j < tokens_.size() && j <= comma + kLookahead; ++j) {
            const Token& t = tokens_[j];
            if (t.paragraph) return false;
            if (IsMark(j, {","})) {
                return IsWord(j + 1, {"com"}) && IsWord(j + 2, {"azimute", "az", "rumo", "deflexao"});
            }
            const bool endsClause = In(t.key, {";", ":", "(", ")", "[", "]"}) || IsSentenceEnd(j);
            if (t.kind == TokenKind::Punct && endsClause) return false;
            const bool legWord = EndsNeighbourName(t.key) || IsVertexKeyword(t.key) || StartsCoordinates(j);
            if (t.kind == TokenKind::Word && legWord) return false;
            if (t.kind == TokenKind::Number && (DistanceUnitAt(j + 1) || DegreeMarkAfter(j + 1) || IsAreaUnit(j + 1))) {
                return false;
            }
        }
        return false;
    }

    // The neighbour's name from token i: up to what ends it, without the
    // words that lead into the next piece ("com", "e", "em um") nor a leading
    // article. Emits it from key word k; returns where it ended.
    size_t NeighbourText(size_t k, size_t i) {
        size_t end = i;
        while (end < tokens_.size()) {
            if (const std::optional<size_t> after = AsideAt(end)) {
                end = *after;
            } else if (EndsNeighbour(end)) {
                break;
            } else {
                ++end;
            }
        }
        size_t first = i, last = end;  // [first, last)
        while (last > first && ((IsWord(last - 1, {"com", "e", "em", "um", "uma", "na", "no", "numa", "num", "pela",
                                                   "pelo", "por", "a", "o", "de", "do", "da", "sendo", "ainda"}) &&
                                 !tokens_[last - 1].capital) ||
                                IsMark(last - 1, {"."}) || Is(last - 1, TokenKind::Dash))) {
            --last;
        }
        while (last - first > 1 && IsWord(first, {"o", "a", "os", "as"}) && !tokens_[first].accented &&
               !tokens_[first].capital) {
            ++first;
        }
        if (last == first) return end;
        Event& event = Emit(EventKind::Neighbour, k, last);
        event.valueSpan = {tokens_[first].begin, tokens_[last - 1].end};
        event.text = OneLine(text_, event.valueSpan.begin, event.valueSpan.end);
        return end;
    }

    // "confrontando com", "limitando-se com", "divisa com", "confrontante:",
    // and "com o mesmo" after any of them.
    std::optional<size_t> NeighbourAt(size_t k) {
        size_t j = k + 1;
        if (IsNeighbourVerb(Key(k))) {
            if (IsWord(j, {"ainda", "sempre"})) ++j;
            if (!IsWord(j, {"com"})) return std::nullopt;
        } else if (IsWord(k, {"confrontante", "confrontacao"})) {
            if (!IsMark(j, {":", "="}) && !Is(j, TokenKind::Dash)) return std::nullopt;
        } else {
            return std::nullopt;
        }
        ++j;
        if (const std::optional<size_t> end = SameAt(j)) {
            Emit(EventKind::SameNeighbour, k, *end).valueSpan = {tokens_[j].begin, tokens_[*end - 1].end};
            return end;
        }
        return NeighbourText(k, j);
    }

    // --- Everything else ---

    void EmitMarker(size_t i) {
        const std::string& key = Key(i);
        if (In(key, {"inicio", "inicial", "iniciase", "inicia", "iniciando", "comeca", "comecase", "partida"})) {
            Emit(EventKind::StartPhrase, i, i + 1);
        } else if (IsLegStartVerb(key) ||
                   (In(key, {"deste", "desse", "dai", "dali", "daquele", "daqui"}) &&
                    (!Is(i + 1, TokenKind::Word) || IsLegStartVerb(Key(i + 1)) || IsVertexKeyword(Key(i + 1)) ||
                     IsWord(i + 1, {"com", "em", "por", "pelo", "pela", "na", "no"})))) {
            Emit(EventKind::LegStart, i, i + 1);
        } else if (In(key, {"curva", "curvas", "arco", "raio", "desenvolvimento", "circular", "concordancia"})) {
            Emit(EventKind::Cue, i, i + 1).strong = true;
        } else if (In(key, {"margem", "margens", "corrego", "rio", "ribeirao", "riacho", "sanga", "sinuosidade",
                            "sinuosidades", "acompanhando", "acompanha", "percorrendo", "percorre", "cerca",
                            "aproximadamente", "talvegue", "leito", "curso"})) {
            Emit(EventKind::Cue, i, i + 1);
        }
    }

    size_t WordStep(size_t i) {
        const std::string& key = Key(i);
        if (In(key, {"azimute", "az", "azim"})) return DirectionAt(i, DirectionKind::Azimuth, false);
        if (key == "azimutes") return DirectionAt(i, DirectionKind::Azimuth, true);
        if (key == "rumo") return DirectionAt(i, DirectionKind::Bearing, false);
        if (key == "rumos") return DirectionAt(i, DirectionKind::Bearing, true);
        if (key == "deflexao") return DirectionAt(i, DirectionKind::Deflection, false);
        if (key == "deflexoes") return DirectionAt(i, DirectionKind::Deflection, true);
        if (In(key, {"distancia", "distancias", "extensao"})) return DistanceKeywordAt(i);
        std::optional<size_t> end;
        if (key == "perimetro") end = PerimeterAt(i);
        if (key == "fechamento") end = MisclosureAt(i);
        if (!end) end = NeighbourAt(i);
        if (!end && key == "com") end = SameNeighbourAt(i);
        if (!end && IsVertexKeyword(key)) end = VertexAt(i);
        if (!end && IsToVerb(key)) end = ToTargetAt(i);
        if (!end) end = CoordinatesAt(i);
        if (!end && list_) end = ListDirectionAt(i);
        if (!end) end = AreaAt(i);
        // Number words that are no area are passed over whole: read again
        // from each of their words they would take quadratic time.
        if (!end) {
            if (const auto words = NumberWordsAt(i)) end = words->second;
        }
        if (end) return *end;
        EmitMarker(i);
        return i + 1;
    }

    std::optional<size_t> SameNeighbourAt(size_t k) {
        const std::optional<size_t> end = SameAt(k + 1);
        if (end) Emit(EventKind::SameNeighbour, k, *end).valueSpan = {tokens_[k + 1].begin, tokens_[*end - 1].end};
        return end;
    }

    size_t NumberStep(size_t i) {
        std::optional<size_t> end;
        if (list_) end = ListDirectionAt(i);
        if (!end) end = AreaAt(i);
        if (!end) end = DistanceValue(i, i, true);
        return end.value_or(i + 1);
    }

    size_t Step(size_t i) {
        if (tokens_[i].paragraph) list_.reset();
        switch (tokens_[i].kind) {
            case TokenKind::Word: return WordStep(i);
            case TokenKind::Number: return NumberStep(i);
            case TokenKind::Punct:
                if (IsSentenceEnd(i)) {
                    Emit(EventKind::SentenceEnd, i, i + 1);
                    list_.reset();
                }
                break;
            default: break;
        }
        return i + 1;
    }

    std::string_view text_;
    const std::vector<Token>& tokens_;
    std::vector<Event> events_;
    std::optional<DirectionKind> list_;  // the kind of the angles of a list being read
};

}  // namespace

std::vector<Event> FindEvents(std::string_view text, const std::vector<Token>& tokens) {
    return Recogniser(text, tokens).Run();
}

}  // namespace memorial
