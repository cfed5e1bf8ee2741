#pragma once

#include <string>

#include "sync/requests/DropboxSyncSettings.hpp"

// The game's sync client settings, from ringfall-sync's settings file: its hosts, CA file and
// probe address (the file's other settings are ringfall-sync's own). `file` empty reads the
// default file when there is one; a named file must exist. A bad line throws
// std::runtime_error naming the file and line.
DBXSync::DropboxSyncSettings ReadSyncConfig(const std::string& file);
