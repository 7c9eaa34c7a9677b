// One compiled view of a design (pre-synthesis or post-fitting): its instance tree,
// a lookup by path and the assignments the view was built with. The design reader
// (glendo) builds it; the hierarchy manager (wickle) lends it to clients.
#ifndef CRAN_NAMESPACE_H
#define CRAN_NAMESPACE_H

#include "cran_asgn_container.h"
#include "cran_design_unit.h"
#include "cran_instance_name.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CRAN_NAMESPACE {
public:
    // A view whose top entity is `top` (flag word `top_flags`); paths compare with
    // or without letter case.
    CRAN_NAMESPACE(const std::string& top, bool case_sensitive, unsigned top_flags = 0);
    ~CRAN_NAMESPACE();
    CRAN_NAMESPACE(const CRAN_NAMESPACE&) = delete;
    CRAN_NAMESPACE& operator=(const CRAN_NAMESPACE&) = delete;

    // The top entity.
    CRAN_INSTANCE_NAME* get_rooted_at() const { return m_root; }
    // The instance at a short path ("u|d[3]") or a full one ("top|u|d[3]"; "top" is the
    // top entity itself); null when there is none.
    CRAN_INSTANCE_NAME* get_instance_name(const std::string& path) const;
    // The assignments of the view (type 350: the top entity).
    const CRAN_ASGN_CONTAINER* get_assignments() const { return &m_assignments; }

    bool is_case_sensitive() const { return m_case_sensitive; }
    // The design entity of the name (letter case as the view says); null when unknown.
    CRAN_DESIGN_UNIT* find_entity(const std::string& name) const;

    // ---- building (the design reader)
    // Adds a child below `parent`; null when the parent already has a child of that
    // name (letter case as the view says) or the name is empty or holds "|".
    CRAN_INSTANCE_NAME* add_instance(CRAN_INSTANCE_NAME* parent, const std::string& name,
                                     const std::string& unit, int kind, unsigned flags,
                                     unsigned size_dimension = 0);
    // Appends `member` to the members of `container`.
    void add_member(CRAN_INSTANCE_NAME* container, CRAN_INSTANCE_NAME* member);
    void set_assignment(int type, const std::string& value) { m_assignments.set_assignment(type, value); }
    std::size_t get_instance_count() const { return m_instances.size(); }
    // Adds or replaces the entity of the name.
    CRAN_DESIGN_UNIT* add_entity(const std::string& name, const std::string& file, int line);

    // The lookup key of a path: itself, or folded to lower case without letter case.
    std::string key_of(const std::string& path) const;

private:
    friend class CRAN_INSTANCE_NAME;
    CRAN_INSTANCE_NAME* find_short_path(const std::string& path) const;

    bool m_case_sensitive;
    CRAN_INSTANCE_NAME* m_root = nullptr;
    std::vector<std::unique_ptr<CRAN_INSTANCE_NAME>> m_instances;
    std::unordered_map<std::string, CRAN_INSTANCE_NAME*> m_by_path;
    CRAN_ASGN_CONTAINER m_assignments;
    std::unordered_map<std::string, std::unique_ptr<CRAN_DESIGN_UNIT>> m_entities;
};

#endif
