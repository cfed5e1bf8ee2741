#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/net/HttpResponse.hpp"
#include "sync/model/DBXError.hpp"
#include "sync/model/DBXFile.hpp"
#include "sync/requests/DropboxSyncLog.hpp"

namespace DBXSync {

// A download held to what its answer announces. The metadata of the "Dropbox-API-Result"
// header is read with the headers, before any byte of the body, and the body ends the moment
// it passes the size announced there: a store that lies about the size fills neither the disk
// nor the memory. The callbacks of one request use it, one after another.
class AnnouncedDownload {
  public:
    explicit AnnouncedDownload(DropboxSyncLog log) : _log(log) {}

    // Reads the metadata that `head` announces, the first time; false (see Refusal) when it
    // announces none that can be read.
    bool Read(const platform::HttpResponse& head);
    // Counts `size` more bytes of the body; false (see Refusal) once they pass the size.
    bool Admit(std::size_t size);

    const std::optional<Model::DBXFile>& Metadata() const { return _metadata; }
    // Why the answer is not taken, once it is not.
    const std::optional<Model::DBXError>& Refusal() const { return _refusal; }

  private:
    DropboxSyncLog _log;
    bool _read = false;
    std::optional<Model::DBXFile> _metadata;
    std::optional<Model::DBXError> _refusal;
    std::int64_t _received = 0;
};

}  // namespace DBXSync
