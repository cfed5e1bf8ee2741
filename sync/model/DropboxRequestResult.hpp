#pragma once

#include <optional>
#include <utility>

#include "sync/model/DBXError.hpp"
#include "sync/model/DBXFile.hpp"

namespace DBXSync {

// What an asynchronous operation hands to its completion callback: the payload, or an error.
// An envelope is a failure exactly when `error` is set; test it first.
template <class T>
class DropboxRequestResult {
  public:
    explicit DropboxRequestResult(T payload) : data(std::move(payload)) {}

    // A failure; `data` is the payload type's empty value.
    static DropboxRequestResult Error(Model::DBXError failure) {
        DropboxRequestResult result{T{}};
        result.error = std::move(failure);
        return result;
    }

    T data;
    std::optional<Model::DBXError> error;
};

// The envelope of a download: the payload and the downloaded file's metadata, or an error.
template <class T>
class DropboxFileDownloadRequestResult {
  public:
    DropboxFileDownloadRequestResult(T payload, Model::DBXFile metadata)
        : data(std::move(payload)), fileMetadata(std::move(metadata)) {}

    // A failure; `data` is empty and there is no metadata.
    static DropboxFileDownloadRequestResult Error(Model::DBXError failure) {
        DropboxFileDownloadRequestResult result{T{}};
        result.error = std::move(failure);
        return result;
    }

    T data;
    std::optional<Model::DBXFile> fileMetadata;
    std::optional<Model::DBXError> error;

  private:
    explicit DropboxFileDownloadRequestResult(T payload) : data(std::move(payload)) {}
};

}  // namespace DBXSync
