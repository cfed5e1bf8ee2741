/*
 * Gives each request parameter type its member table, the list that ties a C++ field to its JSON
 * key. Generic record code such as AppendRecord walks a table in order, so the order here is the
 * order of the keys in the text. Each table is a function-local static: it is built on the first
 * call, and the returned reference stays valid for later calls.
 */
#include "sync/model/DropboxRequestParams.hpp"

#include "sync/json/JsonMembers.hpp"

namespace DBXSync {

const JsonMemberTable<DropboxListFolderRequestParams>&
DropboxListFolderRequestParams::JsonMembers() {
    using P = DropboxListFolderRequestParams;
    // Each key is a separate string, so renaming a C++ field leaves the JSON unchanged, while
    // editing the string changes the request. AppendMember adds the key without escaping, so it
    // must need none.
    static const JsonMemberTable<P> members = {
        JsonField<P, &P::path>("path"),
        JsonField<P, &P::recursive>("recursive"),
        JsonField<P, &P::include_media_info>("include_media_info"),
        JsonField<P, &P::include_deleted>("include_deleted"),
        JsonField<P, &P::include_has_explicit_shared_members>(
            "include_has_explicit_shared_members"),
        JsonField<P, &P::include_mounted_folders>("include_mounted_folders"),
    };
    return members;
}

const JsonMemberTable<DropboxContinueWithCursorRequestParams>&
DropboxContinueWithCursorRequestParams::JsonMembers() {
    using P = DropboxContinueWithCursorRequestParams;
    static const JsonMemberTable<P> members = {JsonField<P, &P::cursor>("cursor")};
    return members;
}

const JsonMemberTable<DropboxCreateFolderRequestParams>&
DropboxCreateFolderRequestParams::JsonMembers() {
    using P = DropboxCreateFolderRequestParams;
    static const JsonMemberTable<P> members = {
        JsonField<P, &P::path>("path"),
        JsonField<P, &P::autorename>("autorename"),
    };
    return members;
}

const JsonMemberTable<DropboxDeletePathRequestParams>&
DropboxDeletePathRequestParams::JsonMembers() {
    using P = DropboxDeletePathRequestParams;
    static const JsonMemberTable<P> members = {JsonField<P, &P::path>("path")};
    return members;
}

const JsonMemberTable<DropboxMoveFileRequestParams>& DropboxMoveFileRequestParams::JsonMembers() {
    using P = DropboxMoveFileRequestParams;
    // Source and destination are told apart by these keys, so each must stay paired with its own
    // field.
    static const JsonMemberTable<P> members = {
        JsonField<P, &P::from_path>("from_path"),
        JsonField<P, &P::to_path>("to_path"),
        JsonField<P, &P::allow_shared_folder>("allow_shared_folder"),
        JsonField<P, &P::autorename>("autorename"),
        JsonField<P, &P::allow_ownership_transfer>("allow_ownership_transfer"),
    };
    return members;
}

const JsonMemberTable<DropboxGetMetadataRequestParams>&
DropboxGetMetadataRequestParams::JsonMembers() {
    using P = DropboxGetMetadataRequestParams;
    // These four keys also appear in the folder listing table, but the tables are independent: a
    // change to a shared option has to be made in both.
    static const JsonMemberTable<P> members = {
        JsonField<P, &P::path>("path"),
        JsonField<P, &P::include_media_info>("include_media_info"),
        JsonField<P, &P::include_deleted>("include_deleted"),
        JsonField<P, &P::include_has_explicit_shared_members>(
            "include_has_explicit_shared_members"),
    };
    return members;
}

const JsonMemberTable<DropboxDownloadFileRequestParams>&
DropboxDownloadFileRequestParams::JsonMembers() {
    using P = DropboxDownloadFileRequestParams;
    static const JsonMemberTable<P> members = {JsonField<P, &P::path>("path")};
    return members;
}

const JsonMemberTable<DropboxUploadFileRequestParams>&
DropboxUploadFileRequestParams::JsonMembers() {
    using P = DropboxUploadFileRequestParams;
    // When both members are written, path comes before mode; each value's form follows from its
    // field's type.
    static const JsonMemberTable<P> members = {
        JsonField<P, &P::path>("path"),
        JsonField<P, &P::mode>("mode"),
    };
    return members;
}

}  // namespace DBXSync
