/*
 * Lets mkdtemp choose and create a unique folder in one step, and keeps its path so that the
 * destructor can remove the whole tree.
 */
#include "platform/core/TemporaryFolder.hpp"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace platform {

TemporaryFolder::TemporaryFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "ringfall-XXXXXX").string();
    // The six X's are replaced in place, so the name is real only after success.
    if (!::mkdtemp(name.data())) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot make a temporary folder in " +
                                    std::filesystem::temp_directory_path().string());
    }
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform
