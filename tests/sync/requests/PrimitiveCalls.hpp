#pragma once

#include <string>

#include "SyncTestSupport.hpp"

namespace synctest {

enum class Primitive { ApiCall, Download, Upload };

const char* PrimitiveName(Primitive primitive);

// What one primitive call reported: the answer's text (API call), the file's content
// (download) or the stored file's path (upload); or the error.
struct Reported {
    std::string text;
    std::optional<DBXSync::Model::DBXFile> metadata;
    std::optional<DBXSync::Model::DBXError> error;
};

// Calls the primitive on `path` (get_metadata for the API call; the upload sends `content`)
// and hands over its outcome; every outcome callback feeds the same hand-over.
Handover<Reported> Call(DBXSync::DropboxSync& sync, Primitive primitive, const std::string& path,
                        const std::string& content = "bytes");

}  // namespace synctest
