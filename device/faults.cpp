/*
 * Names request kinds and turns fault options of the form KIND:CLAUSE,CLAUSE into FaultSpec
 * settings. ApplyFaultOption splits the option, picks one kind or, with "all" or "any", every
 * kind, and hands each clause to ApplyFaultClause on a copy of the table, so a bad clause leaves
 * the table as it was. Errors go to the optional string.
 */
#include "device/faults.h"

#include "host/utility.h"

#include <cctype>
#include <cstdlib>

namespace klvdev {

namespace {
// Entry i names Kind i; KindName and ParseKind both rely on this order.
const char* const kNames[kKindCount] = {
    "discover", "login",  "logout",  "get-config", "get-mode",           "station-get-config", "set-ip",
    "change-password", "wps-pbc", "wps-pin", "set-mode", "station-set-config", "site-survey", "other",
};


bool parseNumber(const std::string& text, long max, long& out) {
    // Digits only, with no sign or spaces and ten at most; any value above max is refused.
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::strtol(text.c_str(), nullptr, 10);
    return out <= max;
}

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

const char* KindName(Kind k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < kKindCount ? kNames[i] : "?";
}

bool ParseKind(const std::string& name, Kind& out) {
    const std::string n = LowerText(TrimText(name));
    for (int i = 0; i < kKindCount; ++i)
        if (n == kNames[i]) {
            out = static_cast<Kind>(i);
            return true;
        }
    return false;
}

bool ApplyFaultClause(FaultSpec& spec, const std::string& clauseIn, std::string* error) {
    const std::string clause = LowerText(TrimText(clauseIn));
    const size_t eq = clause.find('=');
    const std::string name = TrimText(clause.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : TrimText(clause.substr(eq + 1));

    int* count = nullptr;
    // Counted faults: a bare name means 1, "always" or "all" means kAlways, otherwise a number up
    // to 1000000, so "lose=3" sets lose to 3.
    if (name == "lose") count = &spec.lose;
    else if (name == "refuse") count = &spec.refuse;
    else if (name == "silent") count = &spec.silent;
    else if (name == "duplicate") count = &spec.duplicate;
    else if (name == "truncate") count = &spec.truncate;
    if (count) {
        if (value.empty()) *count = 1;
        else if (value == "always" || value == "all") *count = kAlways;
        else {
            long n;
            if (!parseNumber(value, 1000000, n)) return fail(error, "bad count in fault '" + clauseIn + "'");
            *count = static_cast<int>(n);
        }
        return true;
    }
    long n;
    if (name == "delay") {
        // An empty value fails here, so delay always needs a number of milliseconds, at most an
        // hour.
        if (!parseNumber(value, 3600000, n)) return fail(error, "delay needs milliseconds: '" + clauseIn + "'");
        spec.delayMs = static_cast<uint32_t>(n);
        return true;
    }
    if (name == "truncate-to") {
        if (!parseNumber(value, 65535, n)) return fail(error, "truncate-to needs a byte count: '" + clauseIn + "'");
        spec.truncateTo = static_cast<int>(n);
        // Giving a size also sets truncate to kAlways unless a count was already given, so
        // "truncate-to=10" alone is enough to truncate.
        if (spec.truncate == 0) spec.truncate = kAlways;
        return true;
    }
    return fail(error, "unknown fault '" + clauseIn +
                           "' (lose, refuse, silent, duplicate, truncate, truncate-to, delay)");
}

bool ApplyFaultOption(FaultTable& table, const std::string& option, std::string* error) {
    const size_t colon = option.find(':');
    if (colon == std::string::npos) return fail(error, "fault '" + option + "' needs KIND:FAULT");
    const std::string kindName = LowerText(TrimText(option.substr(0, colon)));
    // "all" and "any" apply the clauses to every kind, "other" included.
    bool all = kindName == "all" || kindName == "any";
    Kind kind = Kind::Other;
    if (!all && !ParseKind(kindName, kind)) return fail(error, "unknown request kind '" + kindName + "'");
    // Check every clause before changing anything.
    FaultTable copy = table;
    std::string rest = option.substr(colon + 1);
    size_t start = 0;
    bool some = false;
    // Clauses are applied left to right, so a later one wins: "lose=2,lose=5" leaves 5. Empty
    // clauses between commas are skipped, and the <= lets the text after the last comma be read.
    while (start <= rest.size()) {
        size_t comma = rest.find(',', start);
        if (comma == std::string::npos) comma = rest.size();
        const std::string clause = rest.substr(start, comma - start);
        if (!TrimText(clause).empty()) {
            some = true;
            for (int i = 0; i < kKindCount; ++i) {
                if (!all && i != static_cast<int>(kind)) continue;
                // With several kinds, a bad clause stops at the first kind and its error is
                // returned.
                if (!ApplyFaultClause(copy.byKind[i], clause, error)) return false;
            }
        }
        start = comma + 1;
    }
    // An option such as "login:" or "login:,," is refused rather than taken as no change.
    if (!some) return fail(error, "fault '" + option + "' names no fault");
    table = copy;
    return true;
}

}  // namespace klvdev
