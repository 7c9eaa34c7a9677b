/*
 * Answers trait questions from a fixed set of (family, trait) pairs. A query first needs a family
 * that has a name and a trait in range; a valid pair missing from the set then gives false.
 */
#include "ostler.h"

#include "plinth.h"

#include <set>
#include <utility>

namespace {
// Every family but Fallow supports the analyzer.
const std::set<std::pair<int, int>>& traits()
{
    // Built on the first call, so static initialisers elsewhere can already query it.
    static const std::set<std::pair<int, int>> table = {
        {PLIN_DEV_FAMILY_ARDENT, OSTL_FAMILY_TRAIT_LOGIC_ANALYZER},
        {PLIN_DEV_FAMILY_BRAMBLE, OSTL_FAMILY_TRAIT_LOGIC_ANALYZER},
        {PLIN_DEV_FAMILY_CINDER, OSTL_FAMILY_TRAIT_LOGIC_ANALYZER},
        {PLIN_DEV_FAMILY_DORNIC, OSTL_FAMILY_TRAIT_LOGIC_ANALYZER},
        {PLIN_DEV_FAMILY_EMBERLY, OSTL_FAMILY_TRAIT_LOGIC_ANALYZER},
    };
    return table;
}

bool valid(int family, int trait)
{
    return plin_get_dev_family_name(family) != nullptr && trait >= 0 && trait < OSTL_FAMILY_TRAIT_COUNT;
}
}  // namespace

bool ostl_has_family_trait(int family, int trait)
{
    return valid(family, trait) && traits().count({family, trait}) != 0;
}
