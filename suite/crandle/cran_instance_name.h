// One instance of a compiled design's hierarchy: a design entity, a signal (one bit),
// or a container of bits (bus, row of a two-dimensional array, record, state machine).
// Instances belong to their namespace and stay valid while it is borrowed.
//
// A container lists its bits as its members; the bits themselves are its siblings:
// "u|d" is the bus and "u|d[3]" one of its bits, both children of "u". A state
// machine "s" lists its registers "s.IDLE", ... as members, also its siblings.
#ifndef CRAN_INSTANCE_NAME_H
#define CRAN_INSTANCE_NAME_H

#include "cran_descendant_iterator.h"
#include "cran_instance_name_flag.h"
#include "cran_name_iterator.h"
#include "pellow_location.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CRAN_NAMESPACE;
class CRAN_DESCENDANT_CONTROLLER;  // never defined: the hierarchy takes no controller

// What an instance is (get_kind).
enum CRAN_INSTANCE_KIND : int {
    CRAN_KIND_SIGNAL = 0,     // one bit, the only kind that can be tappable
    CRAN_KIND_BUS = 1,        // members: its bits in declared order
    CRAN_KIND_ARRAY = 2,      // two-dimensional; members: its row vectors
    CRAN_KIND_ROW = 3,        // a row vector of an array; members: its bits
    CRAN_KIND_RECORD = 4,     // members: its fields
    CRAN_KIND_ENTITY = 5,     // a design entity holding its own children
    CRAN_KIND_MACHINE = 6,    // a state machine; members: its state registers
};

class CRAN_INSTANCE_NAME {
public:
    CRAN_INSTANCE_NAME(const CRAN_INSTANCE_NAME&) = delete;
    CRAN_INSTANCE_NAME& operator=(const CRAN_INSTANCE_NAME&) = delete;

    // The top entity's name and, below it, the levels joined with "|" ("top|u|d[3]").
    std::string get_hpath_to_root() const;
    // The path below the top entity ("u|d[3]"); "" for the top. Format 0 is the only one.
    const std::string& get_short_hpath(int format = 0) const;
    bool get_is_case_sensitive() const;

    CRAN_INSTANCE_NAME_FLAG get_flag_word() const { return CRAN_INSTANCE_NAME_FLAG(m_flags); }
    bool check_flag(unsigned bits) const { return get_flag_word().test_flag(bits); }
    int get_kind() const { return m_kind; }
    // The instance's own source location, when the design gives one; null otherwise.
    const MSG_LOCATION_SCHEMA* get_location() const { return m_location.get(); }
    void set_location(const std::string& file, int line) { m_location.reset(new MSG_LOCATION_SCHEMA(file, line)); }
    // Where the design file shows the instance: its own location, else that of its design
    // entity when the entity has a source file; null when neither is known. A new copy
    // the caller deletes.
    MSG_LOCATION_SCHEMA* get_design_file_location() const;
    // The order in which the view made the instance, from 1 (the top is 0).
    long long get_creation_index() const { return m_creation_index; }

    // The instance's own name ("d[3]") and its design unit (the name unless the
    // design gives one).
    const std::string& get_name() const { return m_name; }
    const char* get_unit_name() const { return m_unit.c_str(); }
    const std::string& get_unit_name_str() const { return m_unit; }

    // The enclosing instance (null for the top); the top entity of this hierarchy.
    CRAN_INSTANCE_NAME* get_parent(int = 0) const { return m_parent; }
    CRAN_INSTANCE_NAME* get_root_iname() const;

    // The descendant at the path `name` below this instance ("u|d[3]" from the top,
    // "d[3]" from "u"); from the top a path may also start with the top's name. Letter
    // case as the design says. Null when there is none. The flag and scope are ignored.
    CRAN_INSTANCE_NAME* find_in_descendants(const std::string& name, bool = false, int = 1) const;
    // Replaces `out` with the descendants whose short path matches `pattern`, in
    // descendant order. "*" matches any run of characters; every other character,
    // "." and "[" included, stands for itself.
    void find_descendants_matching_wildcard(const std::string& pattern, std::list<CRAN_INSTANCE_NAME*>& out) const;

    // Replaces `out` with the members of a container in design order; false (and
    // `out` emptied) for an instance without members.
    bool get_members(std::list<CRAN_INSTANCE_NAME*>& out) const;
    // The width of a row vector of a two-dimensional array; 0 for everything else.
    unsigned size_dimension() const { return m_size_dimension; }

    // Iteration. No controller is supported (pass null); the scope is ignored.
    CRAN_DESCENDANT_ITERATOR begin_descendant(CRAN_DESCENDANT_CONTROLLER* = nullptr, int = 1);
    CRAN_DESCENDANT_ITERATOR end_descendant() const;
    CRAN_NAME_ITERATOR begin_child(int = 1) const { return CRAN_NAME_ITERATOR(m_children.begin()); }
    CRAN_NAME_ITERATOR end_child() const { return CRAN_NAME_ITERATOR(m_children.end()); }

private:
    friend class CRAN_NAMESPACE;
    friend class CRAN_DESCENDANT_ITERATOR;

    CRAN_INSTANCE_NAME(CRAN_NAMESPACE* ns, CRAN_INSTANCE_NAME* parent, const std::string& name,
                       const std::string& unit, int kind, unsigned flags, unsigned size_dimension);

    CRAN_NAMESPACE* m_namespace;
    CRAN_INSTANCE_NAME* m_parent;
    std::string m_name;
    std::string m_unit;
    std::string m_short_path;
    int m_kind;
    unsigned m_flags;
    unsigned m_size_dimension;
    std::size_t m_index_in_parent = 0;
    long long m_creation_index = 0;
    std::unique_ptr<MSG_LOCATION_SCHEMA> m_location;
    std::vector<CRAN_INSTANCE_NAME*> m_children;
    std::vector<CRAN_INSTANCE_NAME*> m_members;
};

#endif
