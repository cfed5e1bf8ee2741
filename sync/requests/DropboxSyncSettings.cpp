#include "sync/requests/DropboxSyncSettings.hpp"

#include <string_view>

namespace DBXSync {
namespace {

// A host setting may end in "/"; the paths bring their own.
std::string Join(std::string_view host, std::string_view path) {
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    // The host no longer ends in "/" here: "host//" and "/2/files/upload" give
    // "host/2/files/upload". An empty host leaves the bare path.
    std::string url(host);
    url += path;
    return url;
}

}  // namespace

DropboxEndpoints::DropboxEndpoints(const DropboxSyncSettings& settings)
    : MOVE_ENDPOINT(Join(settings.apiUrl, "/2/files/move_v2")),
      DELETE_ENDPOINT(Join(settings.apiUrl, "/2/files/delete_v2")),
      LIST_FOLDER_ENDPOINT(Join(settings.apiUrl, "/2/files/list_folder")),
      LIST_FOLDER_CONTINUE_ENDPOINT(Join(settings.apiUrl, "/2/files/list_folder/continue")),
      CREATE_FOLDER_ENDPOINT(Join(settings.apiUrl, "/2/files/create_folder_v2")),
      METADATA_ENDPOINT(Join(settings.apiUrl, "/2/files/get_metadata")),
      DOWNLOAD_FILE_ENDPOINT(Join(settings.contentUrl, "/2/files/download")),
      UPLOAD_FILE_ENDPOINT(Join(settings.contentUrl, "/2/files/upload")),
      UPLOAD_SESSION_START_ENDPOINT(Join(settings.contentUrl, "/2/files/upload_session/start")),
      UPLOAD_SESSION_APPEND_ENDPOINT(
          Join(settings.contentUrl, "/2/files/upload_session/append_v2")),
      UPLOAD_SESSION_FINISH_ENDPOINT(Join(settings.contentUrl, "/2/files/upload_session/finish")) {}

}  // namespace DBXSync
