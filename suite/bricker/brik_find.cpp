/*
 * Searches a list of text targets for a string or regular expression, forward or backward, and
 * selects the target that holds the first hit. The engine walks the targets from a given start and
 * tries a MATCHER at one character position after another. Target, position and length pass
 * through the caller's variables, which thereby hold the state between two searches.
 */
#include "brik_find.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstdint>

BRIK_FIND_TARGET::BRIK_FIND_TARGET() = default;
BRIK_FIND_TARGET::~BRIK_FIND_TARGET() = default;

std::string BRIK_FIND_TARGET::get_string()
{
    const char* text = get_text();
    return text != nullptr ? std::string(text) : std::string();
}

std::string BRIK_FIND_TARGET::get_replacement_string()
{
    return std::string();
}

// By default a target refuses replacement; one that can be edited overrides this.
bool BRIK_FIND_TARGET::replace(size_t, size_t, const char*)
{
    return false;
}

namespace {

struct MATCHER {
    QString needle;
    int options;
    QRegularExpression expression;

    bool is_word_char(const QString& text, int at) const
    {
        // Positions before the start or past the end count as no word character, so a match at
        // either edge of the text can be a whole word.
        return at >= 0 && at < text.size() && (text.at(at).isLetterOrNumber() || text.at(at) == QLatin1Char('_'));
    }

    // Length of a match starting at `at`, 0 for none (an empty match counts as none).
    int match_at(const QString& text, int at) const
    {
        int length = 0;
        if (options & BRIK_REGULAR_EXPRESSION) {
            if (!expression.isValid()) {
                return 0;
            }
            // Anchoring makes the match begin exactly at this position; otherwise a later hit
            // would be reported here.
            const QRegularExpressionMatch match =
                expression.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            length = match.hasMatch() ? match.capturedLength() : 0;
        } else if (!needle.isEmpty() && at + needle.size() <= text.size() &&
                   text.midRef(at, needle.size())
                           .compare(needle, (options & BRIK_MATCH_CASE) ? Qt::CaseSensitive : Qt::CaseInsensitive) ==
                       0) {
            length = needle.size();
        }
        // Searching "clk" in "clk_en" finds length 3 at 0, but the character at 3 is '_', so it is
        // rejected; in "clk en" it counts.
        if (length > 0 && (options & BRIK_WHOLE_WORDS) &&
            (is_word_char(text, at - 1) || is_word_char(text, at + length))) {
            return 0;
        }
        return length;
    }
};

}  // namespace

// The engine keeps the pointer, so the list must outlive it.
BRIK_FIND_ENGINE::BRIK_FIND_ENGINE(std::vector<BRIK_FIND_TARGET*>* targets) : m_targets(targets) {}

BRIK_FIND_ENGINE::~BRIK_FIND_ENGINE() = default;

// The start position itself is searched, so a caller must move it to get past the last hit.
// Without a hit the three outputs keep their values.
BRIK_FIND_TARGET* BRIK_FIND_ENGINE::find(const char* text, int type_mask, int options, int direction, size_t* target,
                                         size_t* position, size_t* length)
{
    if (m_targets == nullptr || text == nullptr || target == nullptr || position == nullptr || length == nullptr) {
        return nullptr;
    }
    MATCHER matcher;
    matcher.needle = QString::fromLatin1(text);
    matcher.options = options;
    if (options & BRIK_REGULAR_EXPRESSION) {
        matcher.expression.setPattern(matcher.needle);
        if (!(options & BRIK_MATCH_CASE)) {
            matcher.expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        }
    }
    const bool backward = direction == BRIK_UP;
    const size_t count = m_targets->size();
    size_t index = *target;
    size_t from = *position;
    while (index < count) {
        BRIK_FIND_TARGET* candidate = (*m_targets)[index];
        if (candidate != nullptr && candidate->get_type().intersects(static_cast<unsigned long>(type_mask))) {
            const char* raw = candidate->get_text();
            // Latin-1 keeps character positions equal to byte positions of the 8-bit text.
            const QString subject = QString::fromLatin1(raw != nullptr ? raw : "");
            const int size = subject.size();
            if (backward) {
                // A start past the end, or SIZE_MAX, means the last character. An empty text gives
                // -1 and the loop doesn't run.
                int at = from == SIZE_MAX || from >= static_cast<size_t>(size) ? size - 1 : static_cast<int>(from);
                for (; at >= 0; --at) {
                    const int found = matcher.match_at(subject, at);
                    if (found > 0) {
                        *target = index;
                        *position = static_cast<size_t>(at);
                        *length = static_cast<size_t>(found);
                        candidate->select();
                        return candidate;
                    }
                }
            } else if (from != SIZE_MAX) {
                // A start beyond the text is cut to its size, so the search goes on with the next
                // target.
                for (int at = static_cast<int>(std::min<size_t>(from, static_cast<size_t>(size))); at < size; ++at) {
                    const int found = matcher.match_at(subject, at);
                    if (found > 0) {
                        *target = index;
                        *position = static_cast<size_t>(at);
                        *length = static_cast<size_t>(found);
                        candidate->select();
                        return candidate;
                    }
                }
            }
        }
        if (backward) {
            // index is unsigned, so zero must be caught before the decrement.
            if (index == 0) {
                break;
            }
            --index;
            from = SIZE_MAX;
        } else {
            ++index;
            from = 0;
        }
    }
    return nullptr;
}
