/*
 * Looks up typed text in a list of accepted names, and finds a likely correction for a mistyped
 * one. matchName tries whole names first and word starts second, both through collect, which
 * decides between one value, several and none. Comparison is done on lower-case copies, while the
 * names returned keep their own spelling.
 */
#include "name_match.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace velto
{
namespace
{
bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Both strings must already be in lower case. The typed text is compared as a whole, spaces
// included: "ionian" fits "major / ionian" at position 8, but "onian" fits nowhere in it.
bool fitsAWordStart(const std::string& typed, const std::string& name)
{
    for (size_t i = 0; i + typed.size() <= name.size(); ++i)
        if ((i == 0 || (isWordCharacter(name[i]) && !isWordCharacter(name[i - 1]))) &&
            name.compare(i, typed.size(), typed) == 0)
            return true;
    return false;
}

// The names that pass `fits`; one value when all of them share it.
template <typename Fits> NameMatch collect(const std::vector<NamedValue>& names, Fits fits)
{
    // Values 5, 7, 5 end as ambiguous: the third does not turn the match back to unique. Fitting
    // names are gathered from the first one on, since only a later one shows that the list is
    // needed.
    NameMatch match;
    for (const auto& n : names)
    {
        if (!fits(lowerCase(n.name)))
            continue;
        if (match.kind == NameMatch::Kind::none)
        {
            match.kind = NameMatch::Kind::unique;
            match.value = n.value;
        }
        else if (n.value != match.value)
            match.kind = NameMatch::Kind::ambiguous;
        match.candidates.push_back(n.name);
    }
    if (match.kind != NameMatch::Kind::ambiguous)
        match.candidates.clear();
    return match;
}
} // namespace

std::string lowerCase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

NameMatch matchName(const std::string& typed, const std::vector<NamedValue>& names)
{
    const std::string wanted = lowerCase(typed);
    // An empty text would otherwise fit the start of every name.
    if (wanted.empty())
        return {};
    // "Phrygian" is a name of its own, not the start of "Phrygian dominant".
    const NameMatch whole = collect(names, [&](const std::string& name) { return name == wanted; });
    if (whole.kind != NameMatch::Kind::none)
        return whole;
    return collect(names, [&](const std::string& name) { return fitsAWordStart(wanted, name); });
}

std::string quotedList(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t k = 0; k < names.size(); ++k)
        text += "\"" + names[k] + "\"" + (k + 2 < names.size() ? ", " : k + 1 < names.size() ? " or " : "");
    return text;
}

std::string nearestName(const std::string& typed, const std::vector<std::string>& names)
{
    // The limit below is one more than the edits allowed: 1 or 2 letters allow none, 3 or 4 allow
    // one ("sed" finds "seed"), 5 or more allow two.
    const std::string a = lowerCase(typed);
    std::string best;
    // At most two edits, and fewer than half the typed letters.
    size_t bestDistance = std::min<size_t>(2, a.empty() ? 0 : (a.size() - 1) / 2) + 1;
    for (const auto& name : names)
    {
        const std::string b = lowerCase(name);
        // Edit distance with swaps of neighbours (optimal string alignment).
        std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
        for (size_t i = 0; i <= a.size(); ++i)
            d[i][0] = i;
        for (size_t j = 0; j <= b.size(); ++j)
            d[0][j] = j;
        for (size_t i = 1; i <= a.size(); ++i)
            for (size_t j = 1; j <= b.size(); ++j)
            {
                d[i][j] =
                    std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
                // A swap costs 1 instead of 2, so "sede" is one edit from "seed".
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        // Among equally near names the earliest in the list stays.
        if (d[a.size()][b.size()] < bestDistance)
        {
            bestDistance = d[a.size()][b.size()];
            best = name;
        }
    }
    return best;
}

} // namespace velto
