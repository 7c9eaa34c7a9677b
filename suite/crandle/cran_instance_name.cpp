/*
 * Answers path, lookup, wildcard and member queries on one instance by leaning on its namespace,
 * which holds the path table, the case rule and the top entity. Lookups build a short path and
 * hand it to that table, while the wildcard search walks the tree with the descendant iterator.
 * Parent, child and member links do not own what they point at.
 */
#include "cran_instance_name.h"

#include "cran_namespace.h"

CRAN_INSTANCE_NAME::CRAN_INSTANCE_NAME(CRAN_NAMESPACE* ns, CRAN_INSTANCE_NAME* parent, const std::string& name,
                                       const std::string& unit, int kind, unsigned flags, unsigned size_dimension)
    : m_namespace(ns), m_parent(parent), m_name(name), m_unit(unit), m_kind(kind), m_flags(flags),
      m_size_dimension(size_dimension)
{
}

std::string CRAN_INSTANCE_NAME::get_hpath_to_root() const
{
    const std::string& top = m_namespace->get_rooted_at()->m_name;
    return m_parent ? top + "|" + m_short_path : top;
}

const std::string& CRAN_INSTANCE_NAME::get_short_hpath(int) const
{
    return m_short_path;
}

bool CRAN_INSTANCE_NAME::get_is_case_sensitive() const
{
    return m_namespace->is_case_sensitive();
}

CRAN_INSTANCE_NAME* CRAN_INSTANCE_NAME::get_root_iname() const
{
    return m_namespace->get_rooted_at();
}

CRAN_INSTANCE_NAME* CRAN_INSTANCE_NAME::find_in_descendants(const std::string& name, bool, int) const
{
    if (name.empty())
        return nullptr;
    // Table keys are relative to the top, so "d[3]" asked of "u" is looked up as "u|d[3]".
    if (m_parent)
        return m_namespace->find_short_path(m_short_path + "|" + name);
    // A short path wins: "top|x" under a top named "top" first means x in a child called "top".
    if (CRAN_INSTANCE_NAME* found = m_namespace->find_short_path(name))
        return found;
    // From the top, a full path names the top entity first.
    const std::string prefix = m_name + "|";
    // Keeping the bar in the prefix stops "topper|u" from passing for the top "top"; "top|u" is
    // retried as "u", and "top|" alone finds nothing.
    if (name.size() > prefix.size() &&
        m_namespace->key_of(name.substr(0, prefix.size())) == m_namespace->key_of(prefix))
        return m_namespace->find_short_path(name.substr(prefix.size()));
    return nullptr;
}

namespace {
// Glob with "*" as the only special character.
bool glob_match(const std::string& pattern, const std::string& text)
{
    // On a mismatch the last star takes one more character and matching restarts after it: "a*c"
    // on "abcc" tries c at 1, 2 and 3 and succeeds at 3, the end of the text.
    std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Leftover stars match an empty run, so "u*" accepts "u".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
}  // namespace

void CRAN_INSTANCE_NAME::find_descendants_matching_wildcard(const std::string& pattern,
                                                            std::list<CRAN_INSTANCE_NAME*>& out) const
{
    out.clear();
    const std::string folded = m_namespace->key_of(pattern);
    auto* self = const_cast<CRAN_INSTANCE_NAME*>(this);
    for (auto it = self->begin_descendant(); it != end_descendant(); ++it) {
        // Short paths start below the top even when the walk starts at "u", so the pattern must
        // cover "u|" too; a star also crosses "|".
        if (*it != this && glob_match(folded, m_namespace->key_of((*it)->m_short_path)))
            out.push_back(*it);
    }
}

bool CRAN_INSTANCE_NAME::get_members(std::list<CRAN_INSTANCE_NAME*>& out) const
{
    out.assign(m_members.begin(), m_members.end());
    return !out.empty();
}

CRAN_DESCENDANT_ITERATOR CRAN_INSTANCE_NAME::begin_descendant(CRAN_DESCENDANT_CONTROLLER*, int)
{
    return CRAN_DESCENDANT_ITERATOR(this, this);
}

CRAN_DESCENDANT_ITERATOR CRAN_INSTANCE_NAME::end_descendant() const
{
    return CRAN_DESCENDANT_ITERATOR(const_cast<CRAN_INSTANCE_NAME*>(this), nullptr);
}
