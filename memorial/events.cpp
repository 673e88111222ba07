#include "memorial/events.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "geometry/brazilian.h"
#include "geometry/number_text.h"
#include "memorial/numbers.h"
#include "memorial/vocabulary.h"
#include "text/ascii.h"

namespace memorial::events {

namespace {

using geometry::Quadrant;
using geometry::Side;
using Words = std::initializer_list<std::string_view>;
using namespace vocabulary;
using vocabulary::In;

bool In(std::string_view key, Words words) { return std::find(words.begin(), words.end(), key) != words.end(); }

bool IsVertexKeyword(std::string_view key) { return In(key, kVertexWords); }
bool IsToVerb(std::string_view key) { return In(key, kToVerbs); }
bool IsFromWord(std::string_view key) { return In(key, kFromWords); }
bool IsLegStartVerb(std::string_view key) { return In(key, kGoingVerbs); }
bool IsNeighbourVerb(std::string_view key) { return In(key, kNeighbourVerbs); }
bool IsAbbreviation(std::string_view key) { return In(key, kAbbreviations); }

bool EndsNeighbourName(std::string_view key) {
    return IsToVerb(key) || IsLegStartVerb(key) || IsNeighbourVerb(key) || In(key, kNeighbourEnders);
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
    std::optional<Reason> repair;   // a slip read as the text means it, to verify
    Extended degrees = 0;
    size_t end = 0;  // the token after it
};

// A part of an angle: its value, whether it was written without decimals,
// and the token after it.
struct Part {
    std::optional<Extended> value;
    bool whole = true;
    size_t end = 0;
};

struct Quantity {
    std::optional<Extended> value;
    AreaUnit unit = AreaUnit::SquareMetres;
    bool unitInFull = false;  // "ares", not "a"
    int decimals = 0;         // of the figure
    size_t end = 0;
};

// The decimals a number's figure is written with.
int DecimalsOf(std::string_view digits) {
    const size_t last = digits.find_last_of(".,");
    if (last == std::string_view::npos) return 0;
    const std::optional<geometry::BrazilianNumber> number = geometry::ReadBrazilianNumber(digits);
    const bool thousands = number && number->value == std::floor(number->value) && digits[last] == '.' &&
                           digits.size() - last - 1 == 3;
    return thousands ? 0 : static_cast<int>(digits.size() - last - 1);
}

// An area as declared, with the place of its last digit in m².
struct AreaFigure {
    Extended squareMetres = 0, resolution = 1;
    bool legible = false;
    size_t end = 0;
};

struct AxisValue {
    bool north = false;
    std::optional<Extended> value;
    size_t end = 0;
};

// What the whole text says that every reading in it depends on: its
// decimal mark (the one its numbers that say it alone use, when they all use
// the same), and whether it runs counterclockwise ("sentido anti-horário").
struct TextConventions {
    DecimalMark decimalMark = DecimalMark::Unknown;
    bool counterclockwise = false;
};

TextConventions ConventionsOf(std::string_view text) {
    bool comma = false, point = false;
    TextConventions conventions;
    Tokenizer tokenizer(text);
    while (const std::optional<Token> token = tokenizer.Next()) {
        conventions.counterclockwise = conventions.counterclockwise || token->key == "antihorario";
        if (token->kind != TokenKind::Number) continue;
        const std::optional<DecimalMark> mark = OwnDecimalMark(token->key);
        comma = comma || mark == DecimalMark::Comma;
        point = point || mark == DecimalMark::Point;
    }
    if (comma != point) conventions.decimalMark = comma ? DecimalMark::Comma : DecimalMark::Point;
    return conventions;
}

// How far behind the token being read the recognisers look.
constexpr size_t kTokensKeptBehind = 256;
// The most tokens a neighbour's name takes; what is longer is no name.
constexpr size_t kLongestNeighbour = 200;

// The key words of the recognisers that start at one.
constexpr std::string_view kAzimuthKeys[] = {"azimute", "az", "azim"};
constexpr std::string_view kAzimuthsKeys[] = {"azimutes"};
constexpr std::string_view kBearingKeys[] = {"rumo"};
constexpr std::string_view kBearingsKeys[] = {"rumos"};
constexpr std::string_view kDeflectionKeys[] = {"deflexao"};
constexpr std::string_view kDeflectionsKeys[] = {"deflexoes"};
constexpr std::string_view kDistanceKeys[] = {"distancia", "distancias", "extensao"};
constexpr std::string_view kPerimeterKeys[] = {"perimetro"};
constexpr std::string_view kMisclosureKeys[] = {"fechamento"};
constexpr std::string_view kSameKeys[] = {"com"};
constexpr std::string_view kAngleKeys[] = {"angulo", "interno", "externo"};
constexpr std::string_view kSameDirectionKeys[] = {"no", "na", "em", "pelo", "pela"};
constexpr std::string_view kGeographicKeys[] = {"latitude", "longitude", "lat", "long"};

class Recogniser {
public:
    Recogniser(std::string_view text, const EventSink& take)
        : text_(text), tokens_(text), take_(take), conventions_(ConventionsOf(text)) {}

    void Run() {
        for (size_t i = 0; tokens_.Has(i);) {
            i = Step(i);
            tokens_.Forget(i > kTokensKeptBehind ? i - kTokensKeptBehind : 0);
        }
        if (pending_) take_(*pending_);
    }

private:
    // --- Tokens ---

    bool Is(size_t i, TokenKind kind) const { return tokens_.Has(i) && tokens_[i].kind == kind; }
    bool IsWord(size_t i, Words words) const { return Is(i, TokenKind::Word) && In(tokens_[i].key, words); }
    bool IsWord(size_t i, WordList words) const { return Is(i, TokenKind::Word) && In(tokens_[i].key, words); }
    bool IsMark(size_t i, Words marks) const { return Is(i, TokenKind::Punct) && In(tokens_[i].key, marks); }
    const std::string& Key(size_t i) const { return tokens_[i].key; }
    // A single capital letter: an axis or a bearing's letter.
    bool IsCapitalLetter(size_t i, Words letters) const {
        return IsWord(i, letters) && tokens_[i].capital && Key(i).size() == 1;
    }
    bool IsPlainA(size_t i) const { return IsWord(i, {"a"}) && !tokens_[i].accented; }

    // The first token that starts at or after byte `at`, from token i on.
    size_t TokenFrom(size_t i, size_t at) const {
        while (tokens_.Has(i) && tokens_[i].begin < at) ++i;
        return i;
    }

    Event& Emit(size_t first, size_t end, Kind kind) {
        const Span span{tokens_[first].begin, tokens_[end - 1].end};
        // The event is handed on when the next one comes: until then its
        // recogniser may still widen its spans.
        if (pending_) take_(*pending_);
        pending_ = Event{span, span, std::move(kind)};
        return *pending_;
    }

    // Plane coordinates from `first` to `end`, or the problem of one that is no number.
    size_t EmitCoordinates(size_t first, size_t end, std::optional<Extended> east, std::optional<Extended> north) {
        if (!east || !north) {
            Emit(first, end, CoordinatesProblem{Reason::CoordinateIllegible});
            return end;
        }
        Event& event = Emit(first, end, PlaneCoordinates{});
        std::get<PlaneCoordinates>(event.kind).coordinates = Coordinates{*east, *north, event.span};
        return end;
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

    // What may stand between an angle's parts: "72°, 40' e 12\"", "118°,22'".
    size_t PastPartSeparator(size_t j) const {
        if (IsMark(j, {","}) && Is(j + 1, TokenKind::Number)) ++j;
        if (IsWord(j, {"e"}) && Is(j + 1, TokenKind::Number)) ++j;
        return j;
    }

    // The mark after an angle's degrees: the degree mark, or, as typists slip,
    // a second or minute mark that minutes with their own mark follow
    // ("201\"15'36\"", "86'42'10\""). The token after it, and whether it was
    // such a slip.
    std::optional<std::pair<size_t, bool>> DegreesMarkAt(size_t i) const {
        if (const std::optional<size_t> after = DegreeMarkAfter(i)) return std::pair(*after, false);
        // "76.º 0' NW": the full stop of an ordinal before the degree mark.
        if (IsMark(i, {"."}) && tokens_[i].glued && Is(i + 1, TokenKind::Degree) && tokens_[i + 1].glued) {
            return std::pair(i + 2, false);
        }
        if (!Is(i, TokenKind::Second) && !Is(i, TokenKind::Minute)) return std::nullopt;
        if (!Is(i + 1, TokenKind::Number) || !Is(i + 2, TokenKind::Minute)) return std::nullopt;
        return std::pair(i + 1, true);
    }

    static bool Whole(const std::string& key) { return key.find_first_of(".,") == std::string::npos; }

    Part PartOf(size_t j, size_t end) const { return Part{ReadDecimal(Key(j)), Whole(Key(j)), end}; }

    // Minutes from token j: a number with the minute mark (or a degree mark
    // typed for it, "33°10°SO"), four digits that the seconds mark ends
    // ("72°4012\"": minutes and seconds run together), or two digits without
    // a mark before the seconds or a bearing's quadrant ("212°41 08\"", "51°00
    // NE"). The slips are the angle's repair.
    std::optional<Part> MinutesAt(size_t j, Angle& angle, std::optional<Part>& seconds) const {
        if (!Is(j, TokenKind::Number)) return std::nullopt;
        const std::string& key = Key(j);
        if (const std::optional<size_t> after = MinuteMarkAfter(j + 1)) return PartOf(j, *after);
        const bool twoDigits = key.size() <= 2 && Whole(key);
        if (twoDigits && Is(j + 1, TokenKind::Degree)) {
            angle.repair = Reason::RepairedTypo;
            return PartOf(j, j + 2);
        }
        if (key.size() == 4 && Whole(key) && SecondMarkAfter(j + 1)) {
            angle.repair = Reason::RepairedTypo;
            seconds = Part{ReadDecimal(key.substr(2)), true, *SecondMarkAfter(j + 1)};
            return Part{ReadDecimal(key.substr(0, 2)), true, j + 1};
        }
        if (twoDigits && Is(j + 1, TokenKind::Number) && SecondMarkAfter(j + 2)) {
            angle.repair = Reason::RepairedTypo;
            return PartOf(j, j + 1);
        }
        if (twoDigits && QuadrantAt(j + 1, std::nullopt)) {
            if (ReadDecimal(key).value_or(0) != 0) angle.repair = Reason::RepairedTypo;
            return PartOf(j, j + 1);
        }
        return std::nullopt;
    }

    // Seconds from token j: a number with the seconds mark (or a minute mark
    // typed for it, "28º03'11' SE"), with decimals after the mark
    // ("37°12'48\",3"), or two digits whose mark was lost.
    std::optional<Part> SecondsAt(size_t j, Angle& angle) const {
        if (!Is(j, TokenKind::Number)) return std::nullopt;
        Part part = PartOf(j, j + 1);
        if (const std::optional<size_t> after = SecondMarkAfter(j + 1)) {
            part.end = *after;
        } else if (Is(j + 1, TokenKind::Minute) && !Is(j + 2, TokenKind::Number)) {
            angle.repair = Reason::RepairedTypo;
            part.end = j + 2;
        } else if (!SecondsWithoutMark(j)) {
            return std::nullopt;
        }
        const size_t mark = part.end;
        const bool decimalsAfterMark = mark > j + 1 && part.whole && IsMark(mark, {",", "."}) &&
                                       tokens_[mark].glued && Is(mark + 1, TokenKind::Number) &&
                                       tokens_[mark + 1].glued && Whole(Key(mark + 1));
        if (decimalsAfterMark && part.value) {
            part.value = ReadDecimal(Key(j) + "," + Key(mark + 1));
            part.end = mark + 2;
        }
        return part;
    }

    // Degrees, then minutes and seconds, each with its mark: 87º 41'06",
    // 165º 38' 54'', 87 deg. 41' 06", 45°31'07", "72 graus, 40 minutos e 12
    // segundos"; 45,5° alone. None when no degree mark follows the number. A
    // part that cannot be read is the angle's problem; minutes or seconds of
    // 60 are carried and, like the slips the parts above read and a letter O
    // for a zero, are the angle's repair, for the user to verify.
    std::optional<Angle> AngleAt(size_t i) const {
        if (!Is(i, TokenKind::Number)) return std::nullopt;
        const std::optional<std::pair<size_t, bool>> degreesMark = DegreesMarkAt(i + 1);
        if (!degreesMark) return std::nullopt;
        Angle angle;
        if (degreesMark->second) angle.repair = Reason::RepairedTypo;
        angle.end = degreesMark->first;
        const std::optional<Extended> degrees = ReadDecimal(Key(i));
        std::optional<Part> seconds;
        const std::optional<Part> minutes = MinutesAt(PastPartSeparator(angle.end), angle, seconds);
        if (minutes) {
            angle.end = minutes->end;
            if (!seconds) seconds = SecondsAt(PastPartSeparator(angle.end), angle);
            if (seconds) angle.end = seconds->end;
        }
        for (size_t t = i; t < angle.end; ++t) {
            if (tokens_[t].letterO && !angle.repair) angle.repair = Reason::LetterOForZero;
        }
        const Extended m = minutes ? minutes->value.value_or(-1) : 0;
        const Extended sec = seconds ? seconds->value.value_or(-1) : 0;
        if (!degrees || (minutes && !Whole(Key(i)))) {
            angle.problem = Reason::DegreesIllegible;
        } else if (m < 0 || m > 60 || (seconds && !minutes->whole) || (m == 60 && sec > 0)) {
            angle.problem = Reason::MinutesIllegible;
        } else if (sec < 0 || sec > 60) {
            angle.problem = Reason::SecondsIllegible;
        } else {
            if ((m == 60 || sec == 60) && !angle.repair) angle.repair = Reason::RepairedTypo;
            angle.degrees = *degrees + m / 60 + sec / 3600;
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

    // A quadrant that is none ("SD"), then the angle spelled out in
    // parentheses with a quadrant's name: that quadrant, and the token after
    // the parentheses.
    std::optional<std::pair<Quadrant, size_t>> QuadrantSpelledOutAt(size_t i) const {
        const bool letters = Is(i, TokenKind::Word) && tokens_[i].allCapitals && Key(i).size() == 2;
        return SpelledOutAt<Quadrant>(letters ? i + 1 : i, 20, [this](size_t j) -> std::optional<Quadrant> {
            if (!IsWord(j, {"nordeste", "sudeste", "sudoeste", "noroeste"})) return std::nullopt;
            return QuadrantAt(j, std::nullopt);
        });
    }

    // Words in parentheses from `open` (at most `most` tokens) that spell a
    // figure out: the first thing `find` makes of one of them, and the token
    // after the parentheses.
    template <typename T, typename Find>
    std::optional<std::pair<T, size_t>> SpelledOutAt(size_t open, size_t most, Find find) const {
        if (!IsMark(open, {"("})) return std::nullopt;
        std::optional<T> found;
        for (size_t j = open + 1; tokens_.Has(j) && j < open + most; ++j) {
            if (IsMark(j, {")"})) return found ? std::optional(std::pair(*found, j + 1)) : std::nullopt;
            if (!Is(j, TokenKind::Word) && !IsMark(j, {","})) return std::nullopt;
            if (!found) found = find(j);
        }
        return std::nullopt;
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
        // An angle between sides, interior or exterior, turned into a
        // deflection from the leg before.
        std::optional<bool> interior;
    };

    // The deflection of an angle between two sides of a traverse that runs
    // clockwise (as memorials describe it unless they say otherwise), the
    // interior angle on its right: the next azimuth is the last one plus
    // 180° minus the interior angle, so the turn is 180° - interior to the
    // right (exterior - 180°), to the left when negative; mirrored for a
    // counterclockwise text.
    Direction TurnOfAngleBetween(Extended angle, bool interior) const {
        const Extended right = interior ? 180 - angle : angle - 180;
        const bool toRight = (right >= 0) != conventions_.counterclockwise;
        return Direction{DirectionKind::Deflection, right >= 0 ? right : -right, Quadrant::NorthEast,
                         toRight ? Side::Right : Side::Left};
    }

    // The direction whose value starts at token i (a bearing's leading letter
    // or the angle); the event spans from token `first`, its value from
    // `valueFirst`. Returns the token after it.
    size_t DirectionValue(size_t first, size_t valueFirst, size_t i, DirectionKind kind, Before before) {
        const std::optional<bool> leadingNorth = kind == DirectionKind::Bearing ? LeadingNorth(i) : std::nullopt;
        if (leadingNorth) ++i;
        Angle angle = *AngleAt(i);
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
            } else if (const std::optional<std::pair<Quadrant, size_t>> spelled = QuadrantSpelledOutAt(end);
                       spelled && !reason) {
                direction.quadrant = spelled->first;  // "23º05' SD (… Sudeste)": the words say it
                end = spelled->second;
                if (!angle.repair) angle.repair = Reason::RepairedTypo;
            } else if (!reason) {
                reason = Reason::BearingWithoutQuadrant;
            }
            if (angle.degrees > 90 && !reason) reason = Reason::BearingOver90;
        }
        if (before.interior && !reason) {
            direction = TurnOfAngleBetween(angle.degrees, *before.interior);
            if (angle.degrees >= 360) reason = Reason::DegreesIllegible;
        } else if (kind == DirectionKind::Deflection) {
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
        Kind read = DirectionProblem{reason.value_or(Reason::DegreesIllegible), true};
        if (!reason) {
            DirectionRead value{direction, before.interior ? std::optional(Reason::AngleBetweenSides) : angle.repair, ""};
            if (before.interior) value.detail = conventions_.counterclockwise ? "sentido anti-horário" : "sentido horário";
            read = std::move(value);
        }
        Event& event = Emit(first, end, std::move(read));
        event.valueSpan = {tokens_[valueFirst].begin, event.span.end};
        return end;
    }

    // "azimute verdadeiro de 87º 41'06"", "rumo N 45°30'15" E", "rumo NE
    // 45°30'15"", "deflexão à direita de 12°30'00"". A plural key word
    // ("azimutes e distâncias de") gives its kind to the angles of the list
    // that follows.
    size_t DirectionAt(size_t k, DirectionKind kind, bool plural, Before before = {}) {
        size_t j = IsMark(k + 1, {"."}) && tokens_[k + 1].glued ? k + 2 : k + 1;
        std::optional<size_t> valueFirst;
        for (int looked = 0; looked < 8 && !StartsDirectionValue(j, kind); ++looked, ++j) {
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
            const bool filler =
                IsWord(j, kAngleFiller) || IsMark(j, {":", "=", "(", ")"}) || Is(j, TokenKind::Dash);
            if (!filler) break;
        }
        if (!StartsDirectionValue(j, kind)) {
            Emit(k, k + 1, DirectionProblem{Reason::DegreesIllegible, false});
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
        return DirectionValue(i, i, j, kind, {std::nullopt, SideAt(i), std::nullopt});
    }

    // --- Distances and areas ---

    // "²", "m2", and "m 2 (" where a copy lost the superscript's place.
    bool IsSquared(size_t i) const {
        if (Is(i, TokenKind::Squared)) return true;
        if (!Is(i, TokenKind::Number) || Key(i) != "2") return false;
        return tokens_[i].glued || IsMark(i + 1, {"(", ",", ";", "."}) || !tokens_.Has(i + 1);
    }

    std::optional<size_t> AreaUnitAt(size_t i, AreaUnit& unit, bool& inFull) const {
        inFull = true;
        if (IsWord(i, {"m", "metros", "metro", "mts", "mt", "mtrs"})) {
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

    // A unit of length after a number: "m", "metros", "km", "cm", "braças";
    // not one of area ("m²", "metros quadrados").
    struct UnitAt {
        const LengthUnit* unit = nullptr;
        size_t end = 0;
    };
    std::optional<UnitAt> LengthUnitAt(size_t i) const {
        if (!Is(i, TokenKind::Word) || IsSquared(i + 1) || IsWord(i + 1, {"quadrados", "quadrado"})) {
            return std::nullopt;
        }
        for (const LengthUnit& unit : kLengthUnits) {
            if (Key(i) == unit.key) return UnitAt{&unit, IsMark(i + 1, {"."}) && tokens_[i + 1].glued && unit.metres != 1
                                                              ? i + 2 : i + 1};
        }
        return std::nullopt;
    }
    std::optional<size_t> DistanceUnitAt(size_t i) const {
        const std::optional<UnitAt> unit = LengthUnitAt(i);
        if (!unit) return std::nullopt;
        return unit->end;
    }

    // Number words joined by "e" ("trinta e cinco", "dois mil e quinhentos"):
    // their value and the token after them.
    std::optional<std::pair<Extended, size_t>> NumberWordsAt(size_t i) const {
        Extended total = 0, group = 0;
        size_t j = i;
        for (; Is(j, TokenKind::Word) || (IsMark(j, {","}) && j > i && In(Key(j - 1), {"mil", "milhao", "milhoes"})); ++j) {
            if (Is(j, TokenKind::Punct)) {
                if (!Is(j + 1, TokenKind::Word) || !NumberWordValue(Key(j + 1))) break;
                continue;  // "cinco mil, trezentos"
            }
            const std::optional<int> word = NumberWordValue(Key(j));
            if (word && (*word == 1000 || *word == 1000000)) {
                total += (group == 0 ? 1 : group) * *word;
                group = 0;
            } else if (word) {
                group += *word;
            } else if (!(Key(j) == "e" && j > i && Is(j + 1, TokenKind::Word) && NumberWordValue(Key(j + 1)))) {
                break;
            }
        }
        if (j == i) return std::nullopt;
        if (IsMark(j - 1, {","})) --j;
        return std::make_pair(total + group, j);
    }

    // A number, in figures or in words, and an area unit.
    std::optional<Quantity> QuantityAt(size_t i) const {
        Quantity quantity;
        size_t j = i + 1;
        if (Is(i, TokenKind::Number)) {
            quantity.value = ReadDecimal(Key(i));
            quantity.decimals = DecimalsOf(Key(i));
            if (const std::optional<size_t> after = AsideAt(j); after && IsAreaUnit(*after)) j = *after;  // "90 (noventa) hectares"
            // "512,36 (quinhentos e doze metros e trinta e seis decímetros
            // quadrados)": the unit in the words that spell the figure out.
            // "1.253.981,46m (… metros quadrados …)": the unit of length typed for the area's.
            const size_t words = IsWord(j, {"m", "metros"}) && IsMark(j + 1, {"("}) ? j + 1 : j;
            if (const std::optional<std::pair<AreaUnit, size_t>> spelled = UnitSpelledOutAt(words)) {
                quantity.unit = spelled->first;
                quantity.unitInFull = true;
                quantity.end = spelled->second;
                return quantity;
            }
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
    // The unit of area in parentheses that spell a figure out in words.
    std::optional<std::pair<AreaUnit, size_t>> UnitSpelledOutAt(size_t i) const {
        return SpelledOutAt<AreaUnit>(i, 40, [this](size_t j) -> std::optional<AreaUnit> {
            if (IsWord(j, {"quadrados", "quadrado"})) return AreaUnit::SquareMetres;
            if (IsWord(j, {"hectares", "hectare"})) return AreaUnit::Hectares;
            return std::nullopt;
        });
    }

    // One declared area: a figure or words, in m², ha, or ha, a and ca.
    std::optional<AreaFigure> AreaFigureAt(size_t i) const {
        std::optional<Quantity> quantity = QuantityAt(i);
        if (!quantity || (quantity->unit == AreaUnit::Ares && !quantity->unitInFull)) return std::nullopt;
        AreaFigure figure;
        bool legible = quantity->value.has_value();
        Extended total = quantity->value.value_or(0) * SquareMetresOf(quantity->unit);
        Extended resolution = SquareMetresOf(quantity->unit) * std::pow(Extended{10}, -quantity->decimals);
        size_t end = quantity->end;
        for (AreaUnit next : {AreaUnit::Ares, AreaUnit::Centiares}) {
            if (quantity->unit != AreaUnit::Hectares && quantity->unit != AreaUnit::Ares) break;
            if (quantity->unit == next) continue;
            const size_t j = IsMark(end, {","}) || IsWord(end, {"e"}) ? end + 1 : end;
            const std::optional<Quantity> part = QuantityAt(j);
            if (!part || part->unit != next) continue;
            legible = legible && part->value.has_value();
            total += part->value.value_or(0) * SquareMetresOf(next);
            resolution = SquareMetresOf(next) * std::pow(Extended{10}, -part->decimals);
            quantity = part;
            end = part->end;
        }
        figure.squareMetres = total;
        figure.resolution = resolution;
        figure.legible = legible;
        figure.end = end;
        return figure;
    }

    // "13.994,40 m2", "1,3994 ha", "2 ha 35 a 12 ca", "duas hectares, trinta e
    // cinco ares e doze centiares"; an area given twice ("1,3995 ha
    // (13.995,10 m²)", "… ha ou seja … m²", words then the figure) is taken
    // from its finer form.
    std::optional<size_t> AreaAt(size_t i) {
        const std::optional<AreaFigure> figure = AreaFigureAt(i);
        if (!figure) return std::nullopt;
        AreaFigure best = *figure;
        size_t j = figure->end;
        if (IsMark(j, {"("})) ++j;
        if (IsWord(j, {"ou"})) j += IsWord(j + 1, {"seja"}) ? 2 : 1;
        if (IsMark(j, {","})) ++j;
        if (j != figure->end) {
            if (const std::optional<AreaFigure> again = AreaFigureAt(j)) {
                if (again->legible && (!best.legible || again->resolution < best.resolution)) best = *again;
                best.end = IsMark(again->end, {")"}) ? again->end + 1 : again->end;
            }
        }
        // "fração mínima de 600,00 m²": a bound on lots, not the parcel's area.
        bool bound = false;
        for (size_t back = 1; back <= 3 && back <= i; ++back) {
            bound = bound || IsWord(i - back, {"minima", "minimo", "maxima", "maximo", "minimas", "minimos"});
        }
        if (best.legible && !bound) Emit(i, best.end, Area{best.squareMetres});
        return best.end;
    }

    // Whether the number at i is run into a word or another number, directly
    // or through separators ("1O0,54", "1O,00", "M-104").
    bool RunIntoAWordOrNumber(size_t i) const {
        for (; i > tokens_.First() && tokens_[i].glued; --i) {
            if (Is(i - 1, TokenKind::Word) || Is(i - 1, TokenKind::Number)) return true;
            if (!IsMark(i - 1, {".", ","}) && !Is(i - 1, TokenKind::Dash)) break;
        }
        return false;
    }

    // A number and a unit of length ("110,54 m", "187,25m", "114,40 metros");
    // the unit may be left out after "distância de". A number run into a word
    // ("1O0,54 m") is illegible.
    // The token after a number and what is run into it without a space: a
    // word that is no unit, and numbers and words after that ("1e308").
    size_t RunOnAfter(size_t i) const {
        size_t j = i + 1;
        if (!Is(j, TokenKind::Word) || !tokens_[j].glued || LengthUnitAt(j) || IsAreaUnit(j)) return j;
        while (tokens_.Has(j) && tokens_[j].glued && (Is(j, TokenKind::Word) || Is(j, TokenKind::Number))) ++j;
        return j;
    }

    // "3.316, 46m": a space typed after the decimal comma of a number in
    // thousands; the token of the decimals.
    std::optional<size_t> DecimalsAfterSpaceAt(size_t i) const {
        const std::string& key = Key(i);
        const bool noDecimals = key.find(',') == std::string::npos && (key.find('.') != std::string::npos || Whole(key));
        // Two decimals after a whole number ("104, 62 m"), up to three after thousands ("3.316, 46m").
        const size_t mostDecimals = Whole(key) ? 2 : 3;
        if (!noDecimals || !IsMark(i + 1, {","}) || !tokens_[i + 1].glued || !Is(i + 2, TokenKind::Number) ||
            tokens_[i + 2].glued || Key(i + 2).size() > mostDecimals || !Whole(Key(i + 2)) || !LengthUnitAt(i + 3)) {
            return std::nullopt;
        }
        return i + 2;
    }

    // "48.125" read the way ReadMeasure did not: as a decimal point where it
    // read thousands, as thousands where it read a decimal point.
    Extended OtherReading(const std::string& digits) const {
        const Extended thousands = geometry::ReadBrazilianNumber(digits)->value;
        return conventions_.decimalMark == DecimalMark::Point ? thousands : geometry::ParseNumber(digits);
    }

    // A number and a unit of length ("110,54 m", "187,25m", "114,40 metros",
    // "3 km"); the unit may be left out after "distância de". A number run
    // into a word ("1e308 m", "M-104") is illegible. The distance is in
    // metres; a doubt over its separators, a repaired typo or an old unit
    // asks the user to verify it.
    std::optional<size_t> DistanceValue(size_t first, size_t i, bool unitNeeded) {
        if (!Is(i, TokenKind::Number) || DegreesMarkAt(i + 1) || IsAreaUnit(i + 1)) return std::nullopt;
        if (IsMark(i + 1, {"/", "+", "="}) && tokens_[i + 1].glued) return std::nullopt;  // "24/1020", "31+19"
        std::string digits = Key(i);
        std::optional<Reason> repair;
        size_t last = i;
        if (const std::optional<size_t> decimals = DecimalsAfterSpaceAt(i)) {
            digits += "," + Key(*decimals);
            repair = Reason::RepairedTypo;
            last = *decimals;
        }
        const size_t runOn = RunOnAfter(last);
        const std::optional<UnitAt> unit = LengthUnitAt(runOn);
        if (!unit && unitNeeded) return std::nullopt;
        const size_t end = unit ? unit->end : runOn;
        const bool runInto = RunIntoAWordOrNumber(i) || runOn != last + 1;
        std::optional<Measure> measure = runInto ? std::nullopt : ReadMeasure(digits, conventions_.decimalMark);
        Kind read = DistanceProblem{Reason::DistanceIllegible, true};
        if (measure) {
            const Extended metres = unit ? unit->unit->metres : 1;
            DistanceRead value{measure->value * metres, repair ? repair : measure->verify, "", std::nullopt};
            if (measure->verify == Reason::ThousandsOrDecimal && !repair) value.otherwise = OtherReading(digits) * metres;
            if (!value.verify && tokens_[i].letterO) value.verify = Reason::LetterOForZero;
            // "2 100,00 m" may be item 2 and 100 m as well as 2.100 m.
            if (!value.verify && tokens_[i].spaceGrouped) value.verify = Reason::SpaceForThousands;
            if (!value.verify && unit && unit->unit->old) value.verify = Reason::OldUnit;
            if (value.verify) value.detail = "lido como " + geometry::FormatBrazilian(value.metres, 2) + " m";
            read = std::move(value);
        }
        Event& event = Emit(first, end, std::move(read));
        event.valueSpan = {tokens_[i].begin, event.span.end};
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
        // "azimutes e distâncias: 24/1020-24/1019 = ...": a list's heading, its value each item's.
        const bool plural = Key(k).ends_with('s');
        if (const std::optional<size_t> end = DistanceValue(k, j, plural)) return *end;
        Emit(k, k + 1, DistanceProblem{Reason::DistanceIllegible, false});
        return k + 1;
    }

    // The figure in metres a word like "perímetro" at `k` is followed by
    // ("de 1.234,56 m", "total: 1.234,56"): where its number is and its end.
    std::optional<std::pair<size_t, size_t>> LengthFigureAt(size_t k) {
        size_t j = k + 1;
        for (int looked = 0; looked < 4; ++looked, ++j) {
            const bool filler = IsWord(j, kFigureFiller) || IsMark(j, {":", "="});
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
        Event& event = Emit(k, end, Perimeter{*value});
        event.valueSpan = {tokens_[j].begin, event.span.end};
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
        if (pair) {
            return EmitCoordinates(i, end, first->north ? second->value : first->value,
                                   first->north ? first->value : second->value);
        }
        Emit(i, end, CoordinatesProblem{!first->value ? Reason::CoordinateIllegible : Reason::CoordinatesIncomplete});
        return end;
    }

    // "612.480 m E e 7.954.210 m N", "579.144,73 E e 6.751.377,01 N": the
    // axis letter after each number.
    struct TrailingAxis {
        bool north = false;
        std::optional<Extended> value;
        size_t end = 0;
    };
    std::optional<TrailingAxis> TrailingAxisAt(size_t i) const {
        if (!Is(i, TokenKind::Number)) return std::nullopt;
        size_t j = DistanceUnitAt(i + 1).value_or(i + 1);
        if (!IsCapitalLetter(j, {"n", "e", "x", "y"})) return std::nullopt;
        return TrailingAxis{Key(j) == "n" || Key(j) == "y", ReadDecimal(Key(i)), j + 1};
    }

    std::optional<size_t> TrailingCoordinatesAt(size_t i) {
        const std::optional<TrailingAxis> first = TrailingAxisAt(i);
        if (!first) return std::nullopt;
        size_t j = first->end;
        if (IsMark(j, {",", ";", "/"}) || IsWord(j, {"e"})) ++j;
        const std::optional<TrailingAxis> second = TrailingAxisAt(j);
        if (!second || second->north == first->north) return std::nullopt;
        return EmitCoordinates(i, second->end, first->north ? second->value : first->value,
                               first->north ? first->value : second->value);
    }

    // A latitude or longitude: an angle and its hemisphere ("20°14'44\" S",
    // "56°21'59\" WGr.", "02°41'07\",2N", "15°38'45\" Sul"); south and west
    // negative.
    struct GeographicAxis {
        bool latitude = false;
        std::optional<Extended> degrees;
        size_t end = 0;
    };
    std::optional<GeographicAxis> GeographicAxisAt(size_t i) const {
        if (IsWord(i, {"latitude", "longitude", "lat", "long"})) {
            const size_t j = IsMark(i + 1, {":", "="}) ? i + 2 : IsMark(i + 1, {"."}) ? i + 2 : i + 1;
            if (!Is(j, TokenKind::Number)) return std::nullopt;
            i = j;
        }
        const std::optional<Angle> angle = AngleAt(i);
        if (!angle) return std::nullopt;
        size_t j = angle->end;
        std::optional<bool> latitude, negative;
        if (IsCapitalLetter(j, {"n", "s"}) || IsWord(j, kLatitudeWords)) {
            latitude = true;
            negative = Key(j) == "s" || Key(j) == "sul";
        } else if (IsCapitalLetter(j, {"w", "o", "e", "l"}) || IsWord(j, kLongitudeWords) ||
                   (Is(j, TokenKind::Word) && tokens_[j].capital && In(Key(j), {"wgr", "egr", "ogr"}))) {
            latitude = false;
            negative = Key(j) != "e" && Key(j) != "l" && Key(j) != "leste" && Key(j) != "egr";
        } else {
            return std::nullopt;
        }
        ++j;
        if (IsWord(j, {"gr"}) || IsWord(j, {"greenwich"})) ++j;
        if (IsMark(j, {"."}) && tokens_[j].glued && Is(j - 1, TokenKind::Word) && In(Key(j - 1), {"gr", "wgr", "egr"})) {
            ++j;
        }
        std::optional<Extended> degrees;
        if (!angle->problem) degrees = *negative ? -angle->degrees : angle->degrees;
        return GeographicAxis{*latitude, degrees, j};
    }

    std::optional<size_t> GeographicAt(size_t i) {
        const std::optional<GeographicAxis> first = GeographicAxisAt(i);
        if (!first) return std::nullopt;
        size_t j = first->end;
        for (int looked = 0; looked < 2 && !GeographicAxisAt(j); ++looked, ++j) {
            if (!IsMark(j, {",", ";", "/"}) && !IsWord(j, {"e"}) && !Is(j, TokenKind::Dash)) break;
        }
        const std::optional<GeographicAxis> second = GeographicAxisAt(j);
        const bool pair = second && second->latitude != first->latitude;
        const size_t end = pair ? second->end : first->end;
        if (!pair) return end;  // a meridian ("fuso 23, meridiano central 45° WGr"): no vertex's
        if (!first->degrees || !second->degrees) {
            Emit(i, end, CoordinatesProblem{Reason::CoordinateIllegible});
            return end;
        }
        Event& event = Emit(i, end, Geographic{});
        std::get<Geographic>(event.kind).coordinates =
            GeographicCoordinates{first->latitude ? *first->degrees : *second->degrees,
                                  first->latitude ? *second->degrees : *first->degrees, event.span};
        return end;
    }

    // An angle without a key word: a bearing by its quadrant ("70° 50' NO,
    // 81,90 m"), or an azimuth that a distance follows ("ponto 4 - ponto 5:
    // 118°30' e 420 m").
    std::optional<size_t> BareDirectionAt(size_t i) {
        const std::optional<Angle> angle = AngleAt(i);
        if (!angle || angle->problem) return std::nullopt;
        if (QuadrantAt(angle->end, std::nullopt)) {
            const size_t end = DirectionValue(i, i, i, DirectionKind::Bearing, {});
            // "28° 10' NO, 74.00" closing a list: a distance whose unit is left out.
            const size_t number = IsMark(end, {","}) || Is(end, TokenKind::Dash) ? end + 1 : end;
            const bool closes = !tokens_.Has(number + 1) || IsMark(number + 1, {";", "(", "."});
            if (number != end && Is(number, TokenKind::Number) && !LengthUnitAt(number + 1) && closes) {
                const size_t after = *DistanceValue(number, number, false);
                DistanceRead* read = std::get_if<DistanceRead>(&pending_->kind);
                if (read && !read->verify) read->verify = Reason::NoUnit;
                return after;
            }
            return end;
        }
        size_t j = angle->end;
        if (IsMark(j, {"|"}) && Is(j + 1, TokenKind::Number) && IsMark(j + 2, {"|"})) {
            // A table's row flattened to text: "295º02'56\" | 2.729,43 |".
            DirectionValue(i, i, i, DirectionKind::Azimuth, {});
            return DistanceValue(j + 1, j + 1, false);
        }
        if (IsWord(j, {"e"}) || IsMark(j, {","}) || Is(j, TokenKind::Dash)) ++j;
        if (IsWord(j, {"distancia", "extensao"})) return DirectionValue(i, i, i, DirectionKind::Azimuth, {});
        if (j == angle->end || !Is(j, TokenKind::Number) || !DistanceUnitAt(j + 1)) return std::nullopt;
        return DirectionValue(i, i, i, DirectionKind::Azimuth, {});
    }

    // A length that is no leg's, passed over: a strip's width ("faixa de
    // 4,00 m", "sendo 2,00 m para cada lado", "10 m de largura"), a vertex's
    // distance from a landmark ("distante 61,40 m da margem"), a kilometre
    // mark ("KM 682 + 129 metros"), an elevation ("cota 844,82 m").
    std::optional<size_t> LengthAfter(size_t j) const {
        for (int looked = 0; looked < 3 && !Is(j, TokenKind::Number); ++looked, ++j) {
            if (!IsWord(j, {"de", "com", "igual", "a", "aproximadamente", "cerca"}) && !IsMark(j, {":", "="})) break;
        }
        if (!Is(j, TokenKind::Number) || DegreesMarkAt(j + 1)) return std::nullopt;
        return DistanceUnitAt(j + 1).value_or(j + 1);
    }

    std::optional<size_t> LengthOfNoLegAt(size_t k) const {
        const std::string& key = Key(k);
        if (In(key, kWidthWords) || In(key, kOffsetWords) || In(key, kElevationWords)) return LengthAfter(k + 1);
        // "localizado à 200,00 m da divisa", "situado a 15 m do eixo"
        if (In(key, kSituatedWords) && IsWord(k + 1, {"a"}) && Is(k + 2, TokenKind::Number)) return LengthAfter(k + 2);
        if (key == "sendo" && Is(k + 1, TokenKind::Number)) {
            const std::optional<size_t> end = DistanceUnitAt(k + 2);
            if (end && IsWord(*end, {"para", "de", "em"}) && IsWord(*end + 1, {"cada"})) return *end + 2;
        }
        if (key == "km" && Is(k + 1, TokenKind::Number)) {
            size_t end = k + 2;
            if (IsMark(end, {"+"}) && Is(end + 1, TokenKind::Number)) end = DistanceUnitAt(end + 2).value_or(end + 2);
            return end;
        }
        return std::nullopt;
    }

    // "estaca 5=31+19,15 m", "km 161 + 257,00": a chainage along a line,
    // no leg's length.
    std::optional<size_t> ChainageAt(size_t i) const {
        if (!IsMark(i + 1, {"+"}) || !Is(i + 2, TokenKind::Number)) return std::nullopt;
        return DistanceUnitAt(i + 3).value_or(i + 3);
    }

    // "10,00 m de largura": a number whose length a width word follows.
    std::optional<size_t> WidthAfterNumberAt(size_t i) const {
        const std::optional<size_t> end = DistanceUnitAt(i + 1);
        if (!end || !IsWord(*end, {"de"}) || !IsWord(*end + 1, kWidthWords)) return std::nullopt;
        return *end + 2;
    }

    // "até encontrar a cerca", "até a sua cabeceira": the end of a stretch
    // that names no vertex.
    // A vertex key word with a name within `count` tokens from i, no mark between.
    bool NamedVertexWithin(size_t i, size_t count) const {
        for (size_t j = i; j < i + count && tokens_.Has(j); ++j) {
            if (Is(j, TokenKind::Word) && IsVertexKeyword(Key(j)) && NameAfterKeyword(j)) return true;
            if (!Is(j, TokenKind::Word)) return false;
        }
        return false;
    }

    size_t EmitTarget(size_t k, size_t after) {
        Emit(k, after, Target{});
        return after;
    }

    // "ângulo interno de 92°15'", "ângulo externo de 267°45'".
    std::optional<size_t> AngleBetweenSidesAt(size_t k) {
        size_t j = IsWord(k, {"interno", "externo"}) ? k : k + 1;  // "ângulo interno de", or "interno de" alone
        if (IsWord(j, {"horizontal"})) ++j;
        if (!IsWord(j, {"interno", "externo"})) return std::nullopt;
        if (j == k && !IsWord(k + 1, {"de"})) return std::nullopt;
        Before before;
        before.interior = Key(j) == "interno";
        return DirectionAt(j, DirectionKind::Deflection, false, before);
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
        if (!tokens_.Has(j)) return std::nullopt;
        std::optional<WrittenName> name = NameAt(text_, tokens_[j].begin);
        if (!name) return std::nullopt;
        return std::make_pair(std::move(*name), j);
    }

    size_t EmitVertex(size_t first, size_t nameToken, const WrittenName& name, Role role) {
        Event& event = Emit(first, nameToken + 1, Vertex{name.name, role, false});
        event.span.end = event.valueSpan.end = name.end;
        event.valueSpan.begin = tokens_[nameToken].begin;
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
            Event& event = Emit(k, *end, Vertex{"", Role::To, true});
            event.valueSpan = {tokens_[j].begin, event.span.end};
            return end;
        }
        if (!tokens_.Has(j)) return std::nullopt;
        if (Is(j, TokenKind::Word) && IsVertexKeyword(Key(j))) {
            if (NameAfterKeyword(j)) return std::nullopt;  // the vertex key word reads it
            return EmitTarget(k, j);
        }
        const std::optional<WrittenName> name = feminine ? std::nullopt : NameAt(text_, tokens_[j].begin);
        const bool letters = name && std::any_of(name->name.begin(), name->name.end(),
                                                 [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
        if (letters && std::any_of(name->name.begin(), name->name.end(), ascii::IsDigit)) {
            return EmitVertex(k, j, *name, Role::To);
        }
        if (NamedVertexWithin(k + 1, 4)) return std::nullopt;  // "até sua cabeceira no Marco SAT/TU-03"
        return EmitTarget(k, j);
    }

    // --- Neighbours ---

    // "o mesmo", "a mesma" (and "confrontante" after it).
    std::optional<size_t> SameAt(size_t i) const {
        const bool article = IsWord(i, {"o", "a", "os", "as"}) && !tokens_[i].accented;
        if (!article || !IsWord(i + 1, {"mesmo", "mesma", "mesmos", "mesmas"})) return std::nullopt;
        if (IsWord(i + 2, {"alinhamento", "rumo", "azimute", "direcao", "sentido"})) return std::nullopt;
        return IsWord(i + 2, {"confrontante", "confrontantes"}) ? i + 3 : i + 2;
    }

    // A short aside in parentheses that belongs to a neighbour's name
    // ("Fulano (espólio)", "Estrada Velha (MG-223)"): the token after it. Not
    // a vertex's coordinates, nor one left open.
    std::optional<size_t> AsideAt(size_t i) const {
        if (!IsMark(i, {"("}) || AxisAt(i + 1)) return std::nullopt;
        for (size_t j = i + 1; tokens_.Has(j) && j < i + 30 && !tokens_[j].paragraph; ++j) {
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
        for (size_t j = comma + 1; tokens_.Has(j) && j <= comma + kLookahead; ++j) {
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
        while (tokens_.Has(end) && end < i + kLongestNeighbour) {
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
        if (last == first || (last - first == 1 && IsWord(first, kNoNeighbour))) return end;
        Event& event = Emit(k, last, Neighbour{OneLine(text_, tokens_[first].begin, tokens_[last - 1].end)});
        event.valueSpan = {tokens_[first].begin, tokens_[last - 1].end};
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
            Emit(k, *end, SameNeighbour{}).valueSpan = {tokens_[j].begin, tokens_[*end - 1].end};
            return end;
        }
        return NeighbourText(k, j);
    }

    // --- Everything else ---

    // "pelo Rio Cabaçal abaixo", "por este abaixo", "por uma linha reta":
    // words that go along a boundary, as a leg's verb would.
    bool GoesAlongAt(size_t i) const {
        if (IsWord(i, {"pelo", "pela", "pelos", "pelas"})) {
            return IsWord(i + 1, kNaturalWords) || IsWord(i + 2, kNaturalWords);
        }
        if (!IsWord(i, {"por"})) return false;
        return IsWord(i + 1, {"este", "esta", "estes", "estas", "linha"}) ||
               (IsWord(i + 1, {"uma"}) && IsWord(i + 2, {"linha"}));
    }

    bool NumberWithin(size_t i, size_t count) const {
        for (size_t j = i; j < i + count && tokens_.Has(j); ++j) {
            if (Is(j, TokenKind::Number)) return true;
        }
        return false;
    }

    void EmitMarker(size_t i) {
        const std::string& key = Key(i);
        if (In(key, {"inicio", "inicial", "iniciase", "inicia", "iniciando", "comeca", "comecase", "partida"})) {
            Emit(i, i + 1, StartPhrase{});
        } else if (IsLegStartVerb(key)) {
            Emit(i, i + 1, LegStart{LegStart::By::Going});
        } else if (In(key, kLeavingWords) &&
                   (!Is(i + 1, TokenKind::Word) || IsLegStartVerb(Key(i + 1)) || IsVertexKeyword(Key(i + 1)) ||
                    IsWord(i + 1, kTurnVerbs) || IsWord(i + 1, kOtherGoingVerbs) ||
                    IsWord(i + 1, {"com", "em", "por", "pelo", "pela", "na", "no"}))) {
            Emit(i, i + 1, LegStart{LegStart::By::Leaving});
        } else if (GoesAlongAt(i)) {
            Emit(i, i + 1, LegStart{LegStart::By::Along});
        } else if (In(key, kTieWords)) {
            Emit(i, i + 1, Tie{});
        } else if (In(key, kCurveWords) && (In(key, {"curva", "curvas"}) || NumberWithin(i + 1, 3))) {
            // "raio de 30,00 m", not a table's heading "Ângulo Central e Raio (m)"
            Emit(i, i + 1, Cue{true});
        } else if (In(key, kNaturalWords)) {
            Emit(i, i + 1, Cue{false});
        }
    }

    // The recognisers of a word, in the order they are tried: each reads what
    // starts at the word and returns the token after it, or none. One with
    // no key words is tried at every word.
    using Read = std::optional<size_t> (Recogniser::*)(size_t);
    struct WordRecogniser {
        WordList keys;
        Read read;
    };

    std::optional<size_t> AzimuthAt(size_t i) { return DirectionAt(i, DirectionKind::Azimuth, false); }
    std::optional<size_t> AzimuthsAt(size_t i) { return DirectionAt(i, DirectionKind::Azimuth, true); }
    std::optional<size_t> BearingAt(size_t i) { return DirectionAt(i, DirectionKind::Bearing, false); }
    std::optional<size_t> BearingsAt(size_t i) { return DirectionAt(i, DirectionKind::Bearing, true); }
    std::optional<size_t> DeflectionAt(size_t i) { return DirectionAt(i, DirectionKind::Deflection, false); }
    std::optional<size_t> DeflectionsAt(size_t i) { return DirectionAt(i, DirectionKind::Deflection, true); }
    // "deflete à direita 62°", "volvendo 48° à direita"; a turn word without
    // an angle is passed over ("deflete à esquerda, segue com azimute ...").
    std::optional<size_t> TurnAt(size_t i) {
        for (size_t j = i + 1; j < i + 5 && tokens_.Has(j); ++j) {
            if (AngleAt(j)) return DirectionAt(i, DirectionKind::Deflection, false);
            if (!IsWord(j, {"a", "para", "direita", "esquerda", "de", "em", "um", "angulo"})) break;
        }
        return std::nullopt;
    }
    std::optional<size_t> DistanceAt(size_t i) { return DistanceKeywordAt(i); }
    // "no mesmo alinhamento", "no mesmo rumo": the direction of the leg before.
    std::optional<size_t> SameDirectionAt(size_t i) {
        if (!IsWord(i + 1, {"mesmo", "mesma"})) return std::nullopt;
        if (!IsWord(i + 2, {"alinhamento", "rumo", "azimute", "direcao", "sentido"})) return std::nullopt;
        Emit(i, i + 3, SameDirection{});
        return i + 3;
    }
    std::optional<size_t> ListAt(size_t i) { return list_ ? ListDirectionAt(i) : std::nullopt; }
    // Number words that are no area are passed over whole: read again from
    // each of their words they would take quadratic time.
    std::optional<size_t> NumberWordsPassedAt(size_t i) {
        if (const auto words = NumberWordsAt(i)) return words->second;
        return std::nullopt;
    }
    std::optional<size_t> VertexWordAt(size_t i) { return IsVertexKeyword(Key(i)) ? VertexAt(i) : std::nullopt; }
    std::optional<size_t> ToWordAt(size_t i) { return IsToVerb(Key(i)) ? ToTargetAt(i) : std::nullopt; }
    std::optional<size_t> NoLegLengthAt(size_t i) { return LengthOfNoLegAt(i); }

    size_t WordStep(size_t i) {
        static const WordRecogniser kRecognisers[] = {
            {kAzimuthKeys, &Recogniser::AzimuthAt},
            {kAzimuthsKeys, &Recogniser::AzimuthsAt},
            {kBearingKeys, &Recogniser::BearingAt},
            {kBearingsKeys, &Recogniser::BearingsAt},
            {kDeflectionKeys, &Recogniser::DeflectionAt},
            {kDeflectionsKeys, &Recogniser::DeflectionsAt},
            {kAngleKeys, &Recogniser::AngleBetweenSidesAt},
            {kSameDirectionKeys, &Recogniser::SameDirectionAt},
            {{}, &Recogniser::TurnWordAt},
            {kDistanceKeys, &Recogniser::DistanceAt},
            {kPerimeterKeys, &Recogniser::PerimeterAt},
            {kMisclosureKeys, &Recogniser::MisclosureAt},
            {kGeographicKeys, &Recogniser::GeographicAt},
            {{}, &Recogniser::NoLegLengthAt},
            {{}, &Recogniser::NeighbourAt},
            {kSameKeys, &Recogniser::SameNeighbourAt},
            {{}, &Recogniser::VertexWordAt},
            {{}, &Recogniser::ToWordAt},
            {{}, &Recogniser::CoordinatesAt},
            {{}, &Recogniser::ListAt},
            {{}, &Recogniser::AreaAt},
            {{}, &Recogniser::NumberWordsPassedAt},
        };
        const std::string& key = Key(i);
        for (const WordRecogniser& recogniser : kRecognisers) {
            if (!recogniser.keys.empty() && !In(key, recogniser.keys)) continue;
            if (const std::optional<size_t> end = (this->*recogniser.read)(i)) return *end;
        }
        EmitMarker(i);
        return i + 1;
    }

    std::optional<size_t> TurnWordAt(size_t i) { return In(Key(i), kTurnVerbs) ? TurnAt(i) : std::nullopt; }

    std::optional<size_t> SameNeighbourAt(size_t k) {
        const std::optional<size_t> end = SameAt(k + 1);
        if (end) Emit(k, *end, SameNeighbour{}).valueSpan = {tokens_[k + 1].begin, tokens_[*end - 1].end};
        return end;
    }

    // The recognisers of a number, in the order they are tried.
    size_t NumberStep(size_t i) {
        static constexpr Read kRecognisers[] = {
            &Recogniser::GeographicAt,        &Recogniser::TrailingCoordinatesAt, &Recogniser::ListAt,
            &Recogniser::NoLegChainageAt,
            &Recogniser::BareDirectionAt,     &Recogniser::AreaAt,                &Recogniser::NoLegWidthAt,
            &Recogniser::DistanceWithUnitAt,
        };
        for (const Read read : kRecognisers) {
            if (const std::optional<size_t> end = (this->*read)(i)) return *end;
        }
        return i + 1;
    }

    std::optional<size_t> DistanceWithUnitAt(size_t i) { return DistanceValue(i, i, true); }
    std::optional<size_t> NoLegWidthAt(size_t i) { return WidthAfterNumberAt(i); }
    std::optional<size_t> NoLegChainageAt(size_t i) { return ChainageAt(i); }

    size_t Step(size_t i) {
        if (tokens_[i].paragraph) list_.reset();
        switch (tokens_[i].kind) {
            case TokenKind::Word: return WordStep(i);
            case TokenKind::Number: return NumberStep(i);
            case TokenKind::Punct:
                if (IsSentenceEnd(i)) {
                    Emit(i, i + 1, SentenceEnd{});
                    list_.reset();
                }
                break;
            default: break;
        }
        return i + 1;
    }

    std::string_view text_;
    TokenStream tokens_;
    const EventSink& take_;
    std::optional<Event> pending_;  // the event emitted last, not yet handed on
    std::optional<DirectionKind> list_;  // the kind of the angles of a list being read
    TextConventions conventions_;
};

}  // namespace

void FindEvents(std::string_view text, const EventSink& take) {
    Recogniser(text, take).Run();
}

}  // namespace memorial::events
