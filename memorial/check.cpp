#include "memorial/check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "geometry/brazilian.h"
#include "geometry/directions.h"
#include "geometry/trigonometry.h"
#include "memorial/numbers.h"
#include "memorial/table_entry.h"
#include "memorial/tokens.h"
#include "table/traverse.h"

namespace memorial {

namespace {

constexpr Extended kRadiansPerDegree = std::numbers::pi_v<Extended> / 180;
constexpr Extended kSecond = Extended(1) / 3600, kMinute = Extended(1) / 60;
constexpr int kMostDecimals = 6;  // of a value the user typed

Extended PowerOfTen(int exponent) {
    Extended power = 1;
    for (int i = 0; i < exponent; ++i) power *= 10;
    return power;
}

bool Same(Extended a, Extended b) { return std::fabs(a - b) <= 1e-9L * std::max<Extended>(1, std::fabs(b)); }

// The place of a written number's last digit, as decimals: 2 for
// "7.749.936,42" and "110.54", 3 for "0.050", 0 for "1.517" (thousands, as
// the reader takes it) and for "200".
std::optional<int> WrittenDecimals(std::string_view key) {
    const std::optional<Extended> value = ReadDecimal(key);
    if (!value) return std::nullopt;
    const size_t mark = key.find_last_of(".,");
    if (mark == std::string_view::npos) return 0;
    Extended digits = 0;
    for (const char c : key) {
        if (c >= '0' && c <= '9') digits = digits * 10 + (c - '0');
    }
    const int after = static_cast<int>(key.size() - mark - 1);
    return std::fabs(*value * PowerOfTen(after) - digits) < 0.5L ? after : 0;
}

// The fewest decimals that write a value: of a number the user typed, whose
// text is not kept.
int DecimalsOfValue(Extended value) {
    for (int decimals = 0; decimals < kMostDecimals; ++decimals) {
        const Extended scaled = value * PowerOfTen(decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6L) return decimals;
    }
    return kMostDecimals;
}

// Half the place of the last digit: how far the rounded number may be from the true one.
Extended HalfPlace(int decimals) { return Extended(0.5L) / PowerOfTen(decimals); }

// The tokens of the text, to find the figures written in a span.
class Figures {
public:
    explicit Figures(std::string_view text) : text_(text) {}

    // The tokens of the span's text, at their places in the whole text.
    std::vector<Token> In(Span span) const {
        const size_t end = std::min(span.end, text_.size()), begin = std::min(span.begin, end);
        std::vector<Token> tokens = Tokenize(text_.substr(begin, end - begin));
        for (Token& token : tokens) {
            token.begin += begin;
            token.end += begin;
        }
        return tokens;
    }

    // The decimals of the number in the span that is `value` (or its
    // negative): from the text when written there, else of the value.
    int DecimalsOf(Span span, Extended value) const {
        for (const Token& token : In(span)) {
            if (token.kind != TokenKind::Number) continue;
            const std::optional<Extended> read = ReadDecimal(token.key);
            if (read && Same(*read, std::fabs(value))) return WrittenDecimals(token.key).value_or(0);
        }
        return DecimalsOfValue(value);
    }

    // How far stated coordinates may be from the true point.
    Extended Margin(const Coordinates& stated) const {
        return std::hypot(HalfPlace(DecimalsOf(stated.span, stated.east)),
                          HalfPlace(DecimalsOf(stated.span, stated.north)));
    }

    // The resolution in degrees of a direction as the text writes it: its
    // last figure's unit (degree, minute or second, by the mark or word after
    // it, else by how many figures there are) over its decimals.
    std::optional<Extended> WrittenResolution(Span span, const Direction& direction) const {
        const std::vector<Token> tokens = In(span);
        std::optional<size_t> last;
        int figures = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].kind == TokenKind::Number) last = i, ++figures;
        }
        if (!last) return std::nullopt;
        const std::optional<int> decimals = WrittenDecimals(tokens[*last].key);
        if (!decimals) return std::nullopt;
        std::optional<Extended> unit;
        if (*last + 1 < tokens.size()) {
            const Token& after = tokens[*last + 1];
            if (after.kind == TokenKind::Degree || (after.kind == TokenKind::Word && after.key.starts_with("grau"))) {
                unit = 1;
            } else if (after.kind == TokenKind::Minute || (after.kind == TokenKind::Word && after.key.starts_with("minuto"))) {
                unit = kMinute;
            } else if (after.kind == TokenKind::Second || (after.kind == TokenKind::Word && after.key.starts_with("segundo"))) {
                unit = kSecond;
            }
        }
        if (!unit) {
            if (figures >= 3) {
                unit = kSecond;
            } else if (figures == 2) {
                unit = kMinute;
            } else {
                // One figure: decimal degrees, or degrees, minutes and
                // seconds packed as ddd.mmss.
                const std::optional<Extended> read = ReadDecimal(tokens[*last].key);
                if (read && Same(*read, direction.degrees)) {
                    unit = 1;
                } else {
                    return kSecond;
                }
            }
        }
        return *unit / PowerOfTen(*decimals);
    }

private:
    std::string_view text_;
};

// The resolution of a direction the user typed: the coarsest of a degree, a
// minute, a second and its tenths that writes it.
Extended ResolutionOfValue(Extended degrees) {
    for (const Extended unit : {Extended(1), kMinute, kSecond, kSecond / 10, kSecond / 100}) {
        const Extended units = degrees / unit;
        if (std::fabs(units - std::round(units)) < 1e-6L) return unit;
    }
    return kSecond / 1000;
}

std::optional<Span> PieceSpan(const Leg& leg, PieceKind kind) {
    for (const Piece& piece : leg.pieces) {
        if (piece.kind == kind) return piece.span;
    }
    return std::nullopt;
}

std::string MetresText(Extended metres, int decimals) { return geometry::FormatBrazilian(metres, decimals) + " m"; }

// Whether a stretch not read lies between legs: the perimeter goes on along
// it, and no leg after it starts where the leg before ended. Coordinates
// that could not be read break no chain.
bool BreaksChain(Reason reason) { return reason != Reason::CoordinateIllegible && reason != Reason::CoordinatesIncomplete; }

class Checker {
public:
    Checker(std::string_view text, const Memorial& memorial, std::span<const Leg> legs)
        : figures_(text), memorial_(memorial), legs_(legs) {}

    void CompareStatedCoordinates(std::vector<Verify>& found) const {
        // Where the walk is, when known, and how far that may be from the true point.
        struct Position {
            Extended east = 0, north = 0, margin = 0;
        };
        Position at;
        bool known = false;
        const std::optional<Coordinates>& start = memorial_.start.coordinates;
        if (start) {
            at = {start->east, start->north, figures_.Margin(*start)};
            known = true;
        }
        Extended azimuth = 0, azimuthMargin = 0;  // degrees
        size_t unread = 0;
        for (size_t i = 0; i < legs_.size(); ++i) {
            const Leg& leg = legs_[i];
            if (i > 0) {
                const Leg& before = legs_[i - 1];
                bool gap = !before.to.empty() && !leg.from.empty() && before.to != leg.from;
                for (; unread < memorial_.unread.size() && memorial_.unread[unread].span.begin < leg.span.begin; ++unread) {
                    const Unread& stretch = memorial_.unread[unread];
                    if (stretch.span.begin >= before.span.end && BreaksChain(stretch.reason)) gap = true;
                }
                if (gap) known = false;
            }
            const Extended halfResolution = Resolution(i) / 2;
            switch (leg.direction.kind) {
                case DirectionKind::Azimuth:
                    azimuth = leg.direction.degrees;
                    azimuthMargin = halfResolution;
                    break;
                case DirectionKind::Bearing:
                    azimuth = geometry::AzimuthOfBearing(leg.direction.degrees, leg.direction.quadrant);
                    azimuthMargin = halfResolution;
                    break;
                case DirectionKind::Deflection:
                    azimuth += leg.direction.side == geometry::Side::Right ? leg.direction.degrees : -leg.direction.degrees;
                    azimuthMargin += halfResolution;
                    break;
            }
            if (known) {
                const geometry::SineCosine direction = geometry::SinCos(azimuth * kRadiansPerDegree);
                at.east += leg.distance * direction.sine;
                at.north += leg.distance * direction.cosine;
                at.margin += DistanceMargin(i) + leg.distance * azimuthMargin * kRadiansPerDegree;
            }
            const Coordinates* stated = nullptr;
            Span span;
            if (leg.toCoordinates) {
                stated = &*leg.toCoordinates;
                span = leg.toCoordinates->span;
            } else if (start && !leg.to.empty() && leg.to == memorial_.start.name) {
                stated = &*start;
                span = PieceSpan(leg, PieceKind::ToVertex).value_or(leg.span);
            }
            if (!stated) continue;
            const Extended margin = figures_.Margin(*stated);
            if (known) {
                const Extended difference = std::hypot(at.east - stated->east, at.north - stated->north);
                if (difference > kSafety * (at.margin + margin)) {
                    const int decimals = std::max({2, figures_.DecimalsOf(stated->span, stated->east),
                                                   figures_.DecimalsOf(stated->span, stated->north)});
                    found.push_back({span, Reason::StatedCoordinatesDisagree, i, MetresText(difference, decimals)});
                }
            }
            at = {stated->east, stated->north, margin};
            known = true;
        }
    }

    void FindOutOfScale(std::vector<Verify>& found) const {
        if (legs_.empty()) return;
        std::vector<Extended> distances;
        Extended total = 0;
        for (const Leg& leg : legs_) {
            distances.push_back(leg.distance);
            total += leg.distance;
        }
        std::sort(distances.begin(), distances.end());
        const size_t n = distances.size();
        const Extended median = n % 2 ? distances[n / 2] : (distances[n / 2 - 1] + distances[n / 2]) / 2;
        for (size_t i = 0; i < legs_.size(); ++i) {
            const Extended distance = legs_[i].distance;
            if (distance > kOutOfScaleMedians * median && distance > total - distance) {
                found.push_back({PieceSpan(legs_[i], PieceKind::Distance).value_or(legs_[i].span), Reason::OutOfScale, i,
                                 MetresText(distance, 2) + "; mediana dos lados " + MetresText(median, 2)});
            }
        }
    }

private:
    // The leg as the text gives it, or changed by the user.
    const Leg* Written(size_t i) const {
        return memorial_.legs.size() == legs_.size() ? &memorial_.legs[i] : nullptr;
    }

    // The resolution of the leg's direction, in degrees.
    Extended Resolution(size_t i) const {
        const Leg& leg = legs_[i];
        const Leg* written = Written(i);
        const std::optional<Span> span = PieceSpan(leg, PieceKind::Direction);
        if (written && written->direction == leg.direction && span) {
            if (const std::optional<Extended> resolution = figures_.WrittenResolution(*span, leg.direction)) {
                return *resolution;
            }
            return kMinute;  // no figure to tell: a minute, as coarse as the common texts
        }
        return ResolutionOfValue(leg.direction.degrees);
    }

    Extended DistanceMargin(size_t i) const {
        const Leg& leg = legs_[i];
        const std::optional<Span> span = PieceSpan(leg, PieceKind::Distance);
        return HalfPlace(span ? figures_.DecimalsOf(*span, leg.distance) : DecimalsOfValue(leg.distance));
    }

    Figures figures_;
    const Memorial& memorial_;
    std::span<const Leg> legs_;
};

std::string WholeNumberText(size_t number) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

std::optional<Extended> Comparison::Percent() const {
    if (declared == 0) return std::nullopt;
    return Difference() / declared * 100;
}

Check CheckMemorial(std::string_view utf8Text, const Memorial& memorial) {
    return CheckMemorial(utf8Text, memorial, memorial.legs);
}

Check CheckMemorial(std::string_view utf8Text, const Memorial& memorial, std::span<const Leg> legs) {
    Check check;
    table::StringGrid grid = table::NewTraverseTable();
    AppendLegs(grid, legs);
    const std::optional<Coordinates>& start = memorial.start.coordinates;
    check.closure = closure::ComputeClosure(grid, start ? start->east : 0, start ? start->north : 0);
    check.statusLine = closure::StatusLine(check.closure);
    if (memorial.area) check.area = Comparison{memorial.area->value, check.closure.area};
    if (memorial.perimeter) check.perimeter = Comparison{memorial.perimeter->value, check.closure.perimeter};

    // Each stated vertex against the end of its leg chained from the stated
    // start; chained from 0, 0 they would say nothing.
    if (start) {
        for (size_t i = 0; i < legs.size() && i + 1 < check.closure.vertices.size(); ++i) {
            const std::optional<Coordinates>& stated = legs[i].toCoordinates;
            if (!stated) continue;
            const closure::Vertex& computed = check.closure.vertices[i + 1];
            const Extended difference = std::hypot(stated->east - computed.east, stated->north - computed.north);
            if (!check.largest || difference > check.largest->distance) check.largest = {difference, i, legs[i].to};
        }
    }

    const Checker checker(utf8Text, memorial, legs);
    std::vector<Verify> found;
    checker.CompareStatedCoordinates(found);
    checker.FindOutOfScale(found);
    check.verify = memorial.verify;
    for (Verify& item : found) {
        const bool known = std::any_of(memorial.verify.begin(), memorial.verify.end(), [&](const Verify& reader) {
            return reader.reason == item.reason && reader.leg == item.leg;
        });
        if (!known) check.verify.push_back(std::move(item));
    }
    std::stable_sort(check.verify.begin(), check.verify.end(),
                     [](const Verify& a, const Verify& b) { return a.span.begin < b.span.begin; });
    return check;
}

std::vector<Finding> Findings(const Memorial& memorial, const Check& check) {
    std::vector<Finding> findings;
    for (const Unread& unread : memorial.unread) findings.push_back({unread.span, true, unread.reason, std::nullopt, ""});
    for (const Verify& verify : check.verify) findings.push_back({verify.span, false, verify.reason, verify.leg, verify.detail});
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.span.begin < b.span.begin; });
    return findings;
}

std::string FindingLine(std::string_view utf8Text, const Finding& finding) {
    std::string line = finding.unread ? "Não lido: " : "Verificar: ";
    if (!finding.unread && finding.leg) line += "lado " + WholeNumberText(*finding.leg + 1) + ": ";
    line += ReasonText(finding.reason);
    if (!finding.unread && !finding.detail.empty()) line += " (" + finding.detail + ")";
    return line + ": " + SpanText(utf8Text, finding.span);
}

}  // namespace memorial
