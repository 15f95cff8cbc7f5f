// The built-in list of fighter nicknames (778 entries, a few names twice), in a fixed order.
#pragma once

#include <string>
#include <vector>

namespace game {

/// The nickname list; built once on first use.
const std::vector<std::string>& NickNamesList();

} // namespace game
