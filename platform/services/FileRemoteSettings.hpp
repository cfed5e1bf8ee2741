#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/RemoteSettings.hpp"
#include "platform/core/JsonFile.hpp"

namespace platform {

// Remote settings served from a JSON file holding one object of key to bool, integer or
// text. The file is read at construction and again whenever it changes: Poll, called on
// the main thread once a frame, looks at it and raises the updated notification after a
// reload. A missing file means no values (every key at its default), as on a first launch,
// with an information line. A file that does not read as one JSON object (one caught while
// it is written, say) is one warning naming it: the values read last stay until a whole file
// reads, the defaults when there were none. A value of the wrong kind gives that key's
// default and a warning. Values are never written to the log.
class FileRemoteSettings : public RemoteSettings {
  public:
    explicit FileRemoteSettings(std::filesystem::path file);

    bool GetBool(const std::string& key, bool defaultValue) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;

    // Reloads and notifies when the file was replaced, changed, removed or created.
    void Poll();

  private:
    struct Stamp {
        bool exists = false;
        long long size = 0;
        long long writtenSeconds = 0;
        long long writtenNanoseconds = 0;
        unsigned long long inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    Stamp Look() const;
    // True when the values were replaced.
    bool Load();
    // The value of key when `hasKind` holds for it; warns when it has another kind.
    const Json* Typed(const std::string& key, bool (Json::*hasKind)() const noexcept,
                      const char* wanted) const;

    std::filesystem::path file_;
    Stamp stamp_;
    Json values_ = Json::object();
    bool read_ = false;  // values came from a file
};

}  // namespace platform
