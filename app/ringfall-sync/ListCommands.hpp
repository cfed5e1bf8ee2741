#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "ls [-r] PATH": one line per item, "file" or "folder", the size or "-", and the path,
// separated by tabs.
Command ListCommand();
// "tree PATH": the folder's tree, one item per line, indented by depth.
Command TreeCommand();

}  // namespace ringfall_sync
