/*
 * Holds the argument records that the operations fill in and hand to the request layer. Each pairs
 * public fields with a static member table for the JSON writer, so a field's name is part of the
 * wire format and can't be changed freely. Some records take their argument in an explicit
 * constructor; the others start with empty paths, which the caller must assign before sending.
 */
#pragma once

#include <string>

#include "sync/json/JsonRecord.hpp"

namespace DBXSync {

// The arguments of one remote API call. Each record is written with JSON::ToJson as a compact
// object whose keys are exactly its field names, in the order declared here.
class DropboxRequestParams {};

class DropboxListFolderRequestParams : public DropboxRequestParams {
  public:
    static const JsonMemberTable<DropboxListFolderRequestParams>& JsonMembers();

    // An empty string stands for the root: the listing code turns "/" into "" before it fills this
    // field.
    std::string path;
    // This default differs from GetFolderItems, whose own default is false; ListPages assigns the
    // field on every first request, so the value here doesn't reach the store from there.
    bool recursive = true;
    bool include_media_info = false;
    bool include_deleted = false;
    bool include_has_explicit_shared_members = false;
    bool include_mounted_folders = false;
};

class DropboxContinueWithCursorRequestParams : public DropboxRequestParams {
  public:
    // The cursor is the whole request: path and options belong to the first call and aren't sent
    // again.
    explicit DropboxContinueWithCursorRequestParams(std::string listCursor)
        : cursor(std::move(listCursor)) {}
    static const JsonMemberTable<DropboxContinueWithCursorRequestParams>& JsonMembers();

    std::string cursor;
};

class DropboxCreateFolderRequestParams : public DropboxRequestParams {
  public:
    static const JsonMemberTable<DropboxCreateFolderRequestParams>& JsonMembers();

    std::string path;
    // With false, a name clash comes back as an error, which CreateFolder relies on to report an
    // existing folder.
    bool autorename = false;
};

class DropboxDeletePathRequestParams : public DropboxRequestParams {
  public:
    static const JsonMemberTable<DropboxDeletePathRequestParams>& JsonMembers();

    std::string path;
};

class DropboxMoveFileRequestParams : public DropboxRequestParams {
  public:
    static const JsonMemberTable<DropboxMoveFileRequestParams>& JsonMembers();

    std::string from_path;
    std::string to_path;
    bool allow_shared_folder = false;
    bool autorename = false;
    bool allow_ownership_transfer = false;
};

class DropboxGetMetadataRequestParams : public DropboxRequestParams {
  public:
    explicit DropboxGetMetadataRequestParams(std::string itemPath) : path(std::move(itemPath)) {}
    static const JsonMemberTable<DropboxGetMetadataRequestParams>& JsonMembers();

    std::string path;
    bool include_media_info = false;
    bool include_deleted = false;
    bool include_has_explicit_shared_members = false;
};

class DropboxDownloadFileRequestParams : public DropboxRequestParams {
  public:
    explicit DropboxDownloadFileRequestParams(std::string filePath) : path(std::move(filePath)) {}
    static const JsonMemberTable<DropboxDownloadFileRequestParams>& JsonMembers();

    std::string path;
};

class DropboxUploadFileRequestParams : public DropboxRequestParams {
  public:
    explicit DropboxUploadFileRequestParams(std::string filePath) : path(std::move(filePath)) {}
    static const JsonMemberTable<DropboxUploadFileRequestParams>& JsonMembers();

    std::string path;
    // Replaces a file already at the path instead of reporting a conflict.
    std::string mode = "overwrite";
};

}  // namespace DBXSync
