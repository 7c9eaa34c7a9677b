/*
 * Builds and indexes one design view: the constructor makes the top, add_instance hangs children
 * below it and enters each path in a table, and lookups fold their text through the same key
 * function. The view owns its instances and entities, so pointers to them die with it. The
 * process-wide managers and the source location lookup of an instance are also implemented here.
 */
#include "cran_namespace.h"

#include "yelmo.h"

CRAN_NAMESPACE::CRAN_NAMESPACE(const std::string& top, bool case_sensitive, unsigned top_flags)
    : m_case_sensitive(case_sensitive)
{
    // The top keeps an empty short path and stays out of the path table, so lookups treat it
    // separately.
    m_instances.emplace_back(new CRAN_INSTANCE_NAME(this, nullptr, top, top, CRAN_KIND_ENTITY, top_flags, 0));
    m_root = m_instances.back().get();
}

CRAN_NAMESPACE::~CRAN_NAMESPACE() = default;

std::string CRAN_NAMESPACE::key_of(const std::string& path) const
{
    return m_case_sensitive ? path : gen_to_lower(path);
}

CRAN_INSTANCE_NAME* CRAN_NAMESPACE::find_short_path(const std::string& path) const
{
    const auto it = m_by_path.find(key_of(path));
    return it == m_by_path.end() ? nullptr : it->second;
}

CRAN_INSTANCE_NAME* CRAN_NAMESPACE::get_instance_name(const std::string& path) const
{
    // The descendant search does not return the top, so its own name is answered first; an empty
    // path falls through to null.
    if (!path.empty() && key_of(path) == key_of(m_root->get_name()))
        return m_root;
    return m_root->find_in_descendants(path);
}

CRAN_INSTANCE_NAME* CRAN_NAMESPACE::add_instance(CRAN_INSTANCE_NAME* parent, const std::string& name,
                                                 const std::string& unit, int kind, unsigned flags,
                                                 unsigned size_dimension)
{
    // A bar inside a name would make a child "u|d" of the top indistinguishable from d under u.
    if (!parent || parent->m_namespace != this || name.empty() || name.find('|') != std::string::npos)
        return nullptr;
    const std::string path = parent == m_root ? name : parent->m_short_path + "|" + name;
    const std::string key = key_of(path);
    if (m_by_path.count(key))
        return nullptr;
    m_instances.emplace_back(new CRAN_INSTANCE_NAME(this, parent, name, unit.empty() ? name : unit, kind,
                                                    flags, size_dimension));
    CRAN_INSTANCE_NAME* instance = m_instances.back().get();
    instance->m_short_path = path;
    instance->m_creation_index = static_cast<long long>(m_instances.size());
    // Taken before the push, so the first child gets 0; the descendant iterator relies on it to
    // find the next sibling.
    instance->m_index_in_parent = parent->m_children.size();
    parent->m_children.push_back(instance);
    m_by_path.emplace(key, instance);
    return instance;
}

void CRAN_NAMESPACE::add_member(CRAN_INSTANCE_NAME* container, CRAN_INSTANCE_NAME* member)
{
    if (container && member && container->m_namespace == this && member->m_namespace == this)
        container->m_members.push_back(member);
}

CRAN_DESIGN_UNIT* CRAN_NAMESPACE::find_entity(const std::string& name) const
{
    auto found = m_entities.find(key_of(name));
    return found == m_entities.end() ? nullptr : found->second.get();
}

CRAN_DESIGN_UNIT* CRAN_NAMESPACE::add_entity(const std::string& name, const std::string& file, int line)
{
    std::unique_ptr<CRAN_DESIGN_UNIT>& slot = m_entities[key_of(name)];
    // Replacing an entity destroys the old one, so pointers obtained earlier for this name become
    // invalid.
    slot.reset(new CRAN_DESIGN_UNIT(name, file, line));
    return slot.get();
}

long long CRAN_NAME_MGR::get_iname_id(const CRAN_INSTANCE_NAME* instance) const
{
    // The top answers 0, so null needs a value of its own.
    return instance != nullptr ? instance->get_creation_index() : -1;
}

CRAN_NAME_MGR* cran_get_ui_name_mgr()
{
    static CRAN_NAME_MGR manager;
    return &manager;
}

CRAN_CMP_MANAGER* cran_get_cmp_manager()
{
    static CRAN_CMP_MANAGER manager;
    return &manager;
}

MSG_LOCATION_SCHEMA* CRAN_INSTANCE_NAME::get_design_file_location() const
{
    if (m_location) {
        return new MSG_LOCATION_SCHEMA(*m_location);
    }
    // Looked up by design unit, so instances of one unit without their own location share the
    // entity's.
    const CRAN_DESIGN_UNIT* entity = m_namespace != nullptr ? m_namespace->find_entity(m_unit) : nullptr;
    if (entity == nullptr || entity->get_file().empty()) {
        return nullptr;
    }
    return new MSG_LOCATION_SCHEMA(entity->get_location());
}
